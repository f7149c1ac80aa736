// change_furn_dlg.h — TChangeFurnDlg ("Изменить"): a hand-made article line of a sash's kit — the
// article (with a button that opens the article picker on the catalog), the quantity, the length,
// the comment and the side number.
#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace qx {

class TCatalogGridModel;

// The fields of an article line.
struct TFurnLine {
    QString Article;
    int32_t SideNo = 0;
    QString Comment;
    float Length = 0;  // mm
    int32_t Count = 1;
};

class TChangeFurnDlg : public QDialog {
    Q_OBJECT
public:
    explicit TChangeFurnDlg(QWidget* owner = nullptr);
    ~TChangeFurnDlg() override;

    // Fills the five fields, shows the dialog and on OK returns true with the fields read back.
    bool Execute(TFurnLine& line);
    void Fill(const TFurnLine& line);
    TFurnLine Line() const;
    // The article picker from the article field's button; a chosen article replaces the field.
    void ArticleEditButtonClick();

    QLineEdit* ArticleEdit() const { return articleEdit_; }
    QSpinBox* NumEdit() const { return numEdit_; }
    QLineEdit* LenEdit() const { return lenEdit_; }
    QLineEdit* CommentEdit() const { return commentEdit_; }
    QSpinBox* SideNoEdit() const { return sideNoEdit_; }

private:
    QLineEdit* articleEdit_;
    QToolButton* articleButton_;
    QSpinBox* numEdit_;
    QLineEdit* lenEdit_;
    QLineEdit* commentEdit_;
    QSpinBox* sideNoEdit_;
    std::unique_ptr<TCatalogGridModel> articles_;
};

}  // namespace qx
