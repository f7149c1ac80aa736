// report_preview_form.cpp — the preview window of a built report.
#include "ui/report_preview_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/error.h"
#include "common/messages.h"
#include "documents/order.h"
#include "reports/template_engine.h"
#include "ui/desktop_report_output.h"
#include "ui/printer_setup.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/report_page_view.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// An action of the window (its key works anywhere in it) on the tool bar; the theme's icon, else the style's.
QAction* toolAction(QToolBar* bar, QWidget* owner, const QString& objectName, const QString& text, const QString& hint,
                    const QKeySequence& key, QStyle::StandardPixmap icon, const QString& themeIcon = QString()) {
    // A theme icon name is tried with the style's icon as the fallback; with no name given, the
    // style's icon is used.
    const QIcon fallback = owner->style()->standardIcon(icon);
    auto* action = new QAction(themeIcon.isEmpty() ? fallback : QIcon::fromTheme(themeIcon, fallback), text, owner);
    action->setObjectName(objectName);
    // The key is shown in the platform's own text, for example "Первая страница (Ctrl+Home)";
    // actions with no key get the hint alone.
    action->setToolTip(key.isEmpty() ? hint
                                     : QStringLiteral("%1 (%2)").arg(hint, key.toString(QKeySequence::NativeText)));
    action->setStatusTip(hint);
    if (!key.isEmpty()) action->setShortcut(key);
    owner->addAction(action);
    // With no bar, the action lives only on the window, so its key works but no button shows it.
    if (bar) bar->addAction(action);
    return action;
}

// The percentages follow the two fit entries in the zoom combo, so the combo's index is 2 plus the
// position here.
const int kZoomChoices[] = {50, 75, 100, 125, 150, 200, 300, 400};

}  // namespace

TReportPreviewForm::TReportPreviewForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ReportPreviewForm"));
    setWindowTitle(QStringLiteral("Просмотр"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The window can be maximized but not minimized.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);

    bar_ = new QToolBar(this);
    bar_->setObjectName(QStringLiteral("PreviewToolBar"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->setIconSize(QSize(18, 18));
    view_ = new TReportPageView(this);

    QAction* print = toolAction(bar_, this, QStringLiteral("PrintBut"), QStringLiteral("Печать..."),
                                QStringLiteral("Печать отчета с выбором страниц и числа копий"), QKeySequence::Print,
                                QStyle::SP_ComputerIcon, QStringLiteral("document-print"));
    connect(print, &QAction::triggered, this, [this] { PrintCommand(); });

    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("ExportMenu"));
    // One menu item per format from ReportFileFormats. Each lambda captures its own format by
    // value, and the object name is the upper-case extension, so "pdf" gives "ExportPDF".
    for (const TReportFileFormatInfo& info : ReportFileFormats()) {
        QAction* item = exportMenu->addAction(QStringLiteral("%1 (*.%2)...").arg(info.Caption, info.Extension));
        item->setObjectName(QStringLiteral("Export") + info.Extension.toUpper());
        const TReportFileFormat format = info.Format;
        connect(item, &QAction::triggered, this, [this, format] { ExportCommand(format); });
    }
    QAction* exportAction =
        toolAction(bar_, this, QStringLiteral("ExportBut"), QStringLiteral("Экспорт"),
                   QStringLiteral("Сохранить отчет в файл: PDF, HTML, ODF, Excel, CSV, текст, рисунки"),
                   QKeySequence::Save, QStyle::SP_DialogSaveButton, QStringLiteral("document-save-as"));
    exportAction->setMenu(exportMenu);
    // The key and the button's own click save a PDF; the arrow offers every format.
    connect(exportAction, &QAction::triggered, this, [this] { ExportCommand(TReportFileFormat::Pdf); });
    // The button is split: the main part triggers the PDF export, and the arrow opens the format
    // menu.
    if (auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(exportAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    bar_->addSeparator();

    // The page actions have no text, so their buttons show only the icon, and the hint becomes the
    // tooltip.
    QAction* first =
        toolAction(bar_, this, QStringLiteral("FirstPageBut"), QString(), QStringLiteral("Первая страница"),
                   QKeySequence(Qt::CTRL | Qt::Key_Home), QStyle::SP_MediaSkipBackward);
    connect(first, &QAction::triggered, this, [this] { view_->GoToPage(0); });
    QAction* prior =
        toolAction(bar_, this, QStringLiteral("PriorPageBut"), QString(), QStringLiteral("Предыдущая страница"),
                   QKeySequence(Qt::CTRL | Qt::Key_PageUp), QStyle::SP_MediaSeekBackward);
    // At page 0 this action is disabled by updatePageControls, so it is not offered there.
    connect(prior, &QAction::triggered, this, [this] { view_->GoToPage(view_->CurrentPage() - 1); });
    auto* pageLab = new QLabel(QStringLiteral("&Страница "), bar_);
    pageEdit_ = new QSpinBox(bar_);
    pageEdit_->setObjectName(QStringLiteral("PageEdit"));
    // The range stays 1..1 until Fill sets it from the report's page count.
    pageEdit_->setRange(1, 1);
    // Without keyboard tracking, valueChanged fires only on Enter or when the focus leaves, so
    // typing "12" does not jump to page 1 first.
    pageEdit_->setKeyboardTracking(false);
    pageEdit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageEdit_->setAlignment(Qt::AlignRight);
    pageEdit_->setMinimumWidth(48);
    pageLab->setBuddy(pageEdit_);
    // The box counts from 1 and the view from 0: typing 3 goes to page index 2. Nothing is done
    // when the view is already there.
    connect(pageEdit_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != view_->CurrentPage()) view_->GoToPage(page - 1);
    });
    pageCountLab_ = new QLabel(bar_);
    pageCountLab_->setObjectName(QStringLiteral("PageCountLab"));
    bar_->addWidget(pageLab);
    bar_->addWidget(pageEdit_);
    bar_->addWidget(pageCountLab_);
    QAction* next =
        toolAction(bar_, this, QStringLiteral("NextPageBut"), QString(), QStringLiteral("Следующая страница"),
                   QKeySequence(Qt::CTRL | Qt::Key_PageDown), QStyle::SP_MediaSeekForward);
    connect(next, &QAction::triggered, this, [this] { view_->GoToPage(view_->CurrentPage() + 1); });
    QAction* last =
        toolAction(bar_, this, QStringLiteral("LastPageBut"), QString(), QStringLiteral("Последняя страница"),
                   QKeySequence(Qt::CTRL | Qt::Key_End), QStyle::SP_MediaSkipForward);
    connect(last, &QAction::triggered, this, [this] { view_->GoToPage(view_->PageCount() - 1); });
    bar_->addSeparator();

    // The style pixmap is only a required argument; the icon is cleared so the "−" text shows.
    QAction* zoomOut = toolAction(bar_, this, QStringLiteral("ZoomOutBut"), QStringLiteral("−"),
                                  QStringLiteral("Уменьшить"), QKeySequence::ZoomOut, QStyle::SP_ArrowDown);
    zoomOut->setIcon(QIcon());
    connect(zoomOut, &QAction::triggered, view_, &TReportPageView::ZoomOut);
    auto* zoomLab = new QLabel(QStringLiteral("&Масштаб "), bar_);
    zoomCombo_ = new QComboBox(bar_);
    zoomCombo_->setObjectName(QStringLiteral("ZoomCombo"));
    zoomCombo_->setEditable(true);
    zoomCombo_->setInsertPolicy(QComboBox::NoInsert);
    // Entries 0 and 1 are the fit modes and carry no data; each percent entry holds its number as
    // item data, which zoomChosen reads.
    zoomCombo_->addItem(QStringLiteral("По ширине страницы"));
    zoomCombo_->addItem(QStringLiteral("Страница целиком"));
    for (int percent : kZoomChoices)
        zoomCombo_->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoomCombo_->setMinimumContentsLength(16);
    zoomLab->setBuddy(zoomCombo_);
    // activated fires only on the user's choice, so the setCurrentIndex calls in updateZoomText do
    // not feed back into the view.
    connect(zoomCombo_, &QComboBox::activated, this, &TReportPreviewForm::zoomChosen);
    // A typed zoom takes effect on Return.
    connect(zoomCombo_->lineEdit(), &QLineEdit::returnPressed, this, &TReportPreviewForm::zoomTyped);
    bar_->addWidget(zoomLab);
    bar_->addWidget(zoomCombo_);
    QAction* zoomIn = toolAction(bar_, this, QStringLiteral("ZoomInBut"), QStringLiteral("+"),
                                 QStringLiteral("Увеличить"), QKeySequence::ZoomIn, QStyle::SP_ArrowUp);
    zoomIn->setIcon(QIcon());
    connect(zoomIn, &QAction::triggered, view_, &TReportPageView::ZoomIn);
    bar_->addSeparator();
    QAction* close = toolAction(bar_, this, QStringLiteral("CloseBut"), QStringLiteral("Закрыть"),
                                QStringLiteral("Закрыть просмотр"), QKeySequence(), QStyle::SP_DialogCloseButton);
    connect(close, &QAction::triggered, this, &QDialog::accept);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    statusLab_ = new QLabel(status);
    statusLab_->setObjectName(QStringLiteral("StatusLab"));
    status->addWidget(statusLab_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(view_, 1);
    layout->addWidget(status);

    // These keep the page box, the buttons and the zoom text in step with the view, whatever
    // changed it.
    connect(view_, &TReportPageView::CurrentPageChanged, this, &TReportPreviewForm::updatePageControls);
    connect(view_, &TReportPageView::ZoomChanged, this, &TReportPreviewForm::updateZoomText);

    // Most of the screen: a page reads at its width.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // On a 1920x1080 work area the window is min(1728, 1100) = 1100 by 972; with no primary
    // screen, 1024x768 gives 921 by 691.
    resize(std::min(screen.width() * 9 / 10, 1100), screen.height() * 9 / 10);
}

// Only a pointer to the report is kept, so the report must outlive the window's use of it. The
// page box's range is at least 1..1 even for a report with no pages, which shows " из 0 ".
void TReportPreviewForm::Fill(const TqxfReport& report, const QString& documentNo) {
    report_ = &report;
    documentNo_ = documentNo;
    setWindowTitle(QStringLiteral("Просмотр: %1").arg(report.Title()));
    view_->SetReport(&report);
    pageEdit_->setRange(1, std::max(1, view_->PageCount()));
    pageCountLab_->setText(QStringLiteral(" из %1 ").arg(view_->PageCount()));
    updatePageControls();
    updateZoomText();
}

// After the modal loop ends, the view and report_ are cleared, so the window holds nothing of the
// report past this call.
void TReportPreviewForm::Execute(const TqxfReport& report, const QString& documentNo) {
    Fill(report, documentNo);
    CenterOnScreen(*this);
    view_->setFocus();
    exec();
    view_->SetReport(nullptr);
    report_ = nullptr;
}

QAction* TReportPreviewForm::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// Returns false with no report, on a cancelled dialog, on a PDF target with no file, or when the
// report's printing throws.
bool TReportPreviewForm::PrintCommand() {
    if (!report_) return false;
    QPrinter& printer = CurrentPrinter();
    // The range and the copies are reset every time, so the dialog opens with all pages and one
    // copy, not the last run's choices.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    printer.setDocName(report_->Title());
    // Printing to a file proposes one by the report's name (the dialog reads it when it is made).
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(ReportFileProposal(report_->Title(), documentNo_, QStringLiteral("pdf")));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDlg"));
    dialog.setWindowTitle(QStringLiteral("Печать: %1").arg(report_->Title()));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog's page range is 1 to the report's page count.
    dialog.setMinMax(1, report_->PageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) {
            ShowWarning(QStringLiteral("Не указан файл для печати!"));
            return false;
        }
        RememberReportFolder(printer.outputFileName());
    }
    // All pages keeps first 1 and last 0; the current page uses the view's index plus 1 for both,
    // so viewing index 4 prints page 5 alone.
    int first = 1, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = view_->CurrentPage() + 1;
    }
    // The dialog's copy count is read here, at least 1, before the printer's own count is set back
    // to 1 below.
    const int copies = std::max(1, printer.copyCount());
    try {
        const WaitCursorGuard wait;
        printer.setFullPage(true);
        printer.setDocName(report_->Title());
        printer.setCopyCount(1);  // the report repeats its pages itself
        report_->Print(printer, copies, first, last);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return false;
    }
    statusLab_->setText(QStringLiteral("Отчет отправлен на печать."));
    return true;
}

// Returns the files written; the list is empty when there is no report, when the file choice is
// cancelled, or when the export throws.
QStringList TReportPreviewForm::ExportCommand(TReportFileFormat format) {
    if (!report_) return {};
    const TReportFileFormatInfo& info = ReportFileFormatInfo(format);
    TFileChoice choice;
    choice.Caption = QStringLiteral("Экспорт отчета: %1").arg(info.Caption);
    choice.Path = ReportFileProposal(report_->Title(), documentNo_, info.Extension);
    choice.Filters = {QStringLiteral("%1 (*.%2)").arg(info.Caption, info.Extension)};
    QString file = ChooseFile(this, choice);
    if (file.isEmpty()) return {};
    // A name typed without a suffix gets the format's, so "отчет" becomes "отчет.pdf"; a name that
    // already has a suffix is kept as it is.
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + info.Extension;
    RememberReportFolder(file);
    try {
        const WaitCursorGuard wait;
        const QStringList written = ExportReport(*report_, format, file);
        // One file is named in full; several show their count and the first name.
        statusLab_->setText(
            written.size() == 1
                ? QStringLiteral("Сохранено: %1").arg(written.front())
                : QStringLiteral("Сохранено файлов: %1 (%2 …)").arg(written.size()).arg(written.front()));
        return written;
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return {};
    }
}

// The page box is set under a signal blocker, so its valueChanged does not call GoToPage again.
// With 3 pages at index 2, "next" and "last" are disabled.
void TReportPreviewForm::updatePageControls() {
    const int pages = view_->PageCount();
    const int page = view_->CurrentPage();
    {
        const QSignalBlocker block(pageEdit_);
        pageEdit_->setValue(page + 1);
    }
    Action(QStringLiteral("FirstPageBut"))->setEnabled(page > 0);
    Action(QStringLiteral("PriorPageBut"))->setEnabled(page > 0);
    Action(QStringLiteral("NextPageBut"))->setEnabled(page + 1 < pages);
    Action(QStringLiteral("LastPageBut"))->setEnabled(page + 1 < pages);
    statusLab_->setText(QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages));
}

// A zoom mode selects its fit entry. A percent clears the selection and writes the number as text,
// so values not in the list, such as 110%, still show. The zoom buttons turn off at the view's
// limits.
void TReportPreviewForm::updateZoomText() {
    const QSignalBlocker block(zoomCombo_);
    switch (view_->ZoomMode()) {
        case TReportPageView::TZoomMode::PageWidth:
            zoomCombo_->setCurrentIndex(0);
            break;
        case TReportPageView::TZoomMode::WholePage:
            zoomCombo_->setCurrentIndex(1);
            break;
        case TReportPageView::TZoomMode::Percent:
            zoomCombo_->setCurrentIndex(-1);
            zoomCombo_->setEditText(QStringLiteral("%1%").arg(view_->ZoomPercent()));
            break;
    }
    Action(QStringLiteral("ZoomInBut"))->setEnabled(view_->ZoomPercent() < TReportPageView::kMaxZoom);
    Action(QStringLiteral("ZoomOutBut"))->setEnabled(view_->ZoomPercent() > TReportPageView::kMinZoom);
}

// Index 0 fits the width, 1 the whole page, and higher indexes use their item's percent; -1 does
// nothing. The focus then returns to the view.
void TReportPreviewForm::zoomChosen(int index) {
    if (index == 0)
        view_->SetZoomMode(TReportPageView::TZoomMode::PageWidth);
    else if (index == 1)
        view_->SetZoomMode(TReportPageView::TZoomMode::WholePage);
    else if (index > 1)
        view_->SetZoomPercent(zoomCombo_->itemData(index).toInt());
    view_->setFocus();
}

// "150 %" loses the sign and is trimmed to 150. Text that is not a number puts the view's current
// zoom back into the box.
void TReportPreviewForm::zoomTyped() {
    QString text = zoomCombo_->currentText();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    if (ok)
        view_->SetZoomPercent(percent);
    else
        updateZoomText();
    view_->setFocus();
}

}  // namespace qx
