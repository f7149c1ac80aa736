// firm_info_dlg.h — TFirmInfoDlg "Реквизиты фирмы": the firm's details printed on every document
// and its logo, with a preview of the logo.
#pragma once
#include <QDialog>
#include <QPixmap>
#include <vector>

class QLabel;
class QLineEdit;

namespace qx {

class TqxfSetup;

class TFirmInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFirmInfoDlg(QWidget* owner = nullptr);

    // The fifteen fields from the settings (the logo previewed when its file exists), and back,
    // unchanged (no trimming).
    void Fill(const TqxfSetup& setup);
    void Apply(TqxfSetup& setup) const;
    // Takes a chosen logo file: its full path into the logo field and its picture into the
    // preview. A file that cannot be read as a picture is reported and the previous logo stays;
    // false then.
    bool SetLogoFile(const QString& fileName);
    // The file dialog of the logo field's button.
    void ChooseLogo();
    // Shows the run's settings; true when closed with OK, after which they are written back.
    bool Execute();

    // The picture of a logo file (BMP, PNG, JPEG, SVG; a Windows metafile where the platform reads
    // one); a null picture when it cannot be read.
    static QPixmap ReadLogo(const QString& fileName, const QSize& box);
    // The file dialog's filter.
    static QString LogoFilter();

    QLabel* Preview() const { return image_; }

private:
    void showLogo(const QPixmap& picture);

    std::vector<QLineEdit*> edits_;  // in the settings' order
    QLineEdit* logo_;
    QLabel* image_;
};

}  // namespace qx
