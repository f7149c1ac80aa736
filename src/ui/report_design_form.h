// report_design_form.h — TReportDesignForm ("Дизайнер отчетов"): the report template editor: templates
// opened and saved in the report folder, the HTML text with its tags, data-band attributes and
// [expression] fields coloured, a live preview filled with a chosen order or selection a moment after
// typing stops, the engine's fault shown with its line marked, the names a template may use to
// insert at the cursor, and the template's registration in the report table.
#pragma once
#include <QMainWindow>
#include <QTimer>
#include <memory>

class QLabel;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TCodeEdit;
class TDM_Report;
class TMainForm;
class TqxfOrder;
class TqxfOrderSelection;
class TqxfReport;
class TReportPageView;

class TReportDesignForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TReportDesignForm(TDM_Report& data, QWidget* parent = nullptr);
    ~TReportDesignForm() override;

    // The frame's editor window (one per frame), shown and raised; made on the first call.
    static TReportDesignForm* Open(TMainForm& frame);

    // --- Templates ---
    // A new template from the starting skeleton (after the question about unsaved changes).
    bool NewTemplate();
    // Reads a template file (UTF-8); false after the error box or when the user kept the changes.
    bool LoadTemplate(const QString& fileName);
    // The open dialog in the report folder, then LoadTemplate.
    bool OpenCommand();
    // Saves under the template's name (asking for one when new), whole or not at all.
    bool SaveTemplate();
    // Asks for a name (the report folder at first) and saves under it.
    bool SaveTemplateAs();
    // The template's row in the report table (saved first when it has no file or changes).
    bool RegisterTemplate();
    // With unsaved changes: "Да" saves, "Нет" drops them, "Отмена" (or closing the box) keeps editing.
    // False: stay.
    bool AskSaveChanges();
    QString FileName() const { return fileName_; }

    // --- The preview ---
    // The document the preview fills the template with: an order file (*.qfo370, *.qfo) or a
    // selection file (*.qfs370); empty: none. False after the document's own error box.
    bool SetPreviewDocument(const QString& fileName);
    QString PreviewDocument() const { return documentFile_; }
    // Fills and lays out the template now (typing starts the timer that calls it).
    void RefreshPreview();
    // The fault of the last refresh ("" when it succeeded) and its line (0: none).
    QString FaultText() const { return faultText_; }
    int FaultLine() const;
    static constexpr int kPreviewDelayMs = 600;

    // Inserts a name of the list (its inserted text) at the editor's cursor.
    void InsertName(QTreeWidgetItem* item);

    TCodeEdit* Editor() const { return editor_; }
    TReportPageView* Preview() const { return preview_; }
    QTreeWidget* NamesTree() const { return names_; }
    QLabel* FaultLab() const { return faultLab_; }
    const TqxfReport* PreviewReport() const { return report_.get(); }
    QTimer& PreviewTimer() { return previewTimer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QWidget* buildNamesPanel();
    QWidget* buildEditorPanel();
    QWidget* buildPreviewPanel();
    void filterNames(const QString& text);
    void setText(const QString& text, const QString& fileName);
    bool writeFile(const QString& fileName);
    void updateCaption();
    void chooseDocument();
    void documentChosen(int index);
    void showFault(const QString& text, int line);
    QString reportDir() const;

    TDM_Report& data_;
    QString fileName_;
    QString documentFile_;
    std::unique_ptr<TqxfOrder> order_;
    std::unique_ptr<TqxfOrderSelection> selection_;
    std::unique_ptr<TqxfReport> report_;  // the preview's, kept while shown
    QString faultText_;
    QTimer previewTimer_;
    int revision_ = -1;  // of the text the preview was filled from

    TCodeEdit* editor_ = nullptr;
    TReportPageView* preview_ = nullptr;
    QTreeWidget* names_ = nullptr;
    QLineEdit* namesFilter_ = nullptr;
    QLabel* nameHint_ = nullptr;
    QLabel* faultLab_ = nullptr;
    QComboBox* dataCombo_ = nullptr;
    QLabel* pagesLab_ = nullptr;
};

}  // namespace qx
