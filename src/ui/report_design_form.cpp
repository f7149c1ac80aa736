// report_design_form.cpp — the report template editor.
#include "ui/report_design_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/report_vocabulary.h"
#include "reports/sketch_object.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/report_register_dlg.h"
#include "ui/widgets/code_edit.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/report_page_view.h"
#include "ui/widgets/template_highlighter.h"

namespace qx {

namespace {

// Template for new and initial texts: meta tags give page size, orientation and margins; the row
// with data-band repeats for the positions, the img with data-object is the sketch object, and the
// PageFooter band carries the page counters; bracketed names are filled in when the report is
// prepared.
const char* const kSkeleton = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Новый отчет</title>
<meta name="page-size" content="A4">
<meta name="page-orientation" content="portrait">
<meta name="page-margins" content="15 10 15 20">
<style>
body { font-family: Arial, 'Liberation Sans', 'DejaVu Sans'; font-size: 10pt; }
th { background-color: #DCE3EE; }
</style>
</head>
<body>
<h2>Заказ № [_ORDER_NO] от [_ORDER_DATE]</h2>
<p>Заказчик: [_ORDER_CUSTOMER]</p>
<table width="100%" border="1" cellspacing="0" cellpadding="3" style="border-collapse: collapse">
<thead><tr><th width="6%">№</th><th width="22%">Эскиз</th><th>Изделие</th><th width="12%">Кол-во</th></tr></thead>
<tr data-band="frdOrderPosSpec">
<td align="center">[LINE]</td>
<td align="center"><img data-object="QXFImage" width="36mm" height="29mm"></td>
<td>[_POS_NAME]<br>[_POS_WIDTH] × [_POS_HEIGHT] мм</td>
<td align="center">[_POS_NUMBER]</td>
</tr>
</table>
<p>Итого: [FormatFloat('#,##0.00', _ORDER_TOTAL)]</p>
<div data-band="PageFooter"><p align="right">Страница [PAGE] из [PAGES]</p></div>
</body>
</html>
)";

// Shared by the open and save-as dialogs; save-as offers only this filter.
const QString kTemplateFilter = QStringLiteral("Шаблоны отчетов (*.html *.htm)");
const QString kUntitled = QStringLiteral("Новый шаблон");

// The action is added to owner, so its shortcut works while the window is active even when no menu
// shows it; with a key, the tooltip is the hint followed by the native key text in parentheses.
QAction* makeAction(QWidget* owner, const QString& objectName, const QString& text, const QKeySequence& key,
                    const QString& hint) {
    auto* action = new QAction(text, owner);
    action->setObjectName(objectName);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setStatusTip(hint);
    action->setToolTip(key.isEmpty() ? hint
                                     : QStringLiteral("%1 (%2)").arg(hint, key.toString(QKeySequence::NativeText)));
    owner->addAction(action);
    return action;
}

// The newest order file of the orders folder, so that the preview shows data at once.
QString newestOrderFile() {
    const QString folder = Paths().OrdersDir;
    if (folder.isEmpty()) return QString();
    // Only readable *.qfo370 files are considered, with QDir::Time putting the newest first; an
    // empty OrdersDir yields no file.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.qfo370")}, QDir::Files | QDir::Readable, QDir::Time);
    return files.isEmpty() ? QString() : files.front().absoluteFilePath();
}

bool isSelectionFile(const QString& fileName) {
    // Case-insensitive suffix test; every other file is loaded as an order.
    return fileName.endsWith(QLatin1String(".qfs370"), Qt::CaseInsensitive);
}

}  // namespace

TReportDesignForm::TReportDesignForm(TDM_Report& data, QWidget* parent) : QMainWindow(parent, Qt::Window), data_(data) {
    setObjectName(QStringLiteral("ReportDesignForm"));
    // Off by default; Open turns deletion on for the window it creates.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("DesignSplitter"));
    splitter->addWidget(buildNamesPanel());
    splitter->addWidget(buildEditorPanel());
    splitter->addWidget(buildPreviewPanel());
    // The names panel keeps its width when the window resizes, and the editor and the preview
    // share the rest 3:2.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    splitter->setSizes({320, 580, 420});
    setCentralWidget(splitter);
    // Menus are built after the panels because their actions connect to editor_ and preview_.
    buildMenus();
    statusBar()->setSizeGripEnabled(true);

    // Single-shot, so each text edit restarts the wait and the preview is refreshed
    // kPreviewDelayMs after the last edit, not on every key.
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(kPreviewDelayMs);
    connect(&previewTimer_, &QTimer::timeout, this, &TReportDesignForm::RefreshPreview);
    // Only edits of the text restart the timer, not the colouring of it.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        // revision_ holds the revision last rendered by RefreshPreview.
        if (editor_->document()->revision() != revision_) previewTimer_.start();
    });
    // Drives the [*] marker that updateCaption puts in the title.
    connect(editor_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor cursor = editor_->textCursor();
        // Both block number and column are 0-based in QTextCursor, hence +1.
        statusBar()->showMessage(
            QStringLiteral("Строка %1, столбец %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
    });

    resize(1320, 820);
    editor_->setPlainText(QString::fromUtf8(kSkeleton));
    // Marked unmodified so that closing an untouched new window asks nothing.
    editor_->document()->setModified(false);
    updateCaption();
    const QString newest = newestOrderFile();
    // SetPreviewDocument refreshes on success, so a refresh without data is made only when no
    // newest order exists or it fails to load.
    if (newest.isEmpty() || !SetPreviewDocument(newest)) RefreshPreview();
}

TReportDesignForm::~TReportDesignForm() {
    // report_ is destroyed with the members, before the child view, so the view is detached first
    // and holds no pointer to a freed report.
    preview_->SetReport(nullptr);
}

TReportDesignForm* TReportDesignForm::Open(TMainForm& frame) {
    // One designer per frame, looked up among the frame's direct children; an existing one is only
    // shown and raised.
    auto* form = frame.findChild<TReportDesignForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!form) {
        // Without the frame's report data module no designer is made, and the null result makes
        // the command report failure.
        if (!frame.ReportData()) return nullptr;
        form = new TReportDesignForm(*frame.ReportData(), &frame);
        // The window made here is deleted on close, so the next Open builds a fresh one.
        form->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

// --- Building ---

void TReportDesignForm::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* newItem = makeAction(this, QStringLiteral("NewItem"), QStringLiteral("&Новый"), QKeySequence::New,
                                  QStringLiteral("Новый шаблон"));
    connect(newItem, &QAction::triggered, this, &TReportDesignForm::NewTemplate);
    QAction* open = makeAction(this, QStringLiteral("OpenItem"), QStringLiteral("&Открыть..."), QKeySequence::Open,
                               QStringLiteral("Открыть шаблон из папки отчетов"));
    connect(open, &QAction::triggered, this, &TReportDesignForm::OpenCommand);
    QAction* save = makeAction(this, QStringLiteral("SaveItem"), QStringLiteral("&Сохранить"), QKeySequence::Save,
                               QStringLiteral("Сохранить шаблон"));
    connect(save, &QAction::triggered, this, &TReportDesignForm::SaveTemplate);
    QAction* saveAs = makeAction(this, QStringLiteral("SaveAsItem"), QStringLiteral("Сохранить &как..."),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                 QStringLiteral("Сохранить шаблон под другим именем"));
    connect(saveAs, &QAction::triggered, this, &TReportDesignForm::SaveTemplateAs);
    QAction* reg =
        makeAction(this, QStringLiteral("RegisterItem"), QStringLiteral("&Зарегистрировать в списке отчетов..."),
                   QKeySequence(), QStringLiteral("Добавить шаблон в список отчетов диалога \"Печать\""));
    connect(reg, &QAction::triggered, this, &TReportDesignForm::RegisterTemplate);
    QAction* close = makeAction(this, QStringLiteral("CloseItem"), QStringLiteral("&Закрыть"),
                                QKeySequence(Qt::CTRL | Qt::Key_W), QStringLiteral("Закрыть дизайнер отчетов"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    file->addActions({newItem, open, save, saveAs});
    file->addSeparator();
    file->addAction(reg);
    file->addSeparator();
    file->addAction(close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction* undo = makeAction(this, QStringLiteral("UndoItem"), QStringLiteral("&Отменить"), QKeySequence::Undo,
                               QStringLiteral("Отменить правку"));
    connect(undo, &QAction::triggered, editor_, &QPlainTextEdit::undo);
    // Undo and redo follow the editor's availability and start disabled.
    connect(editor_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    undo->setEnabled(false);
    QAction* redo = makeAction(this, QStringLiteral("RedoItem"), QStringLiteral("&Вернуть"), QKeySequence::Redo,
                               QStringLiteral("Вернуть отмененную правку"));
    connect(redo, &QAction::triggered, editor_, &QPlainTextEdit::redo);
    connect(editor_, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    redo->setEnabled(false);
    // Cut, copy and paste keep the editor's own keys; the menu shows them.
    QAction* cut = new QAction(QStringLiteral("&Вырезать\tCtrl+X"), this);
    connect(cut, &QAction::triggered, editor_, &QPlainTextEdit::cut);
    QAction* copy = new QAction(QStringLiteral("&Копировать\tCtrl+C"), this);
    connect(copy, &QAction::triggered, editor_, &QPlainTextEdit::copy);
    QAction* paste = new QAction(QStringLiteral("Вст&авить\tCtrl+V"), this);
    connect(paste, &QAction::triggered, editor_, &QPlainTextEdit::paste);
    QAction* insert = makeAction(this, QStringLiteral("InsertNameItem"), QStringLiteral("Вставить &имя..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_J),
                                 QStringLiteral("Найти переменную или функцию и вставить ее в шаблон"));
    connect(insert, &QAction::triggered, this, [this] {
        // Selecting the search text lets typing replace the previous search; Enter there inserts
        // the first name found.
        namesFilter_->setFocus();
        namesFilter_->selectAll();
    });
    // A sash sketch at the cursor: in a band of positions it shows each position's construction.
    QAction* sketch = makeAction(this, QStringLiteral("InsertSketchItem"), QStringLiteral("Вставить &эскиз створки"),
                                 QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("Вставить эскиз створки"));
    sketch->setIcon(QIcon(QStringLiteral(":/ui/sash_sketch.svg")));
    connect(sketch, &QAction::triggered, this, [this] { editor_->InsertAtCursor(SketchObjectMarkup()); });
    QAction* goFault =
        makeAction(this, QStringLiteral("GoToFaultItem"), QStringLiteral("К строке &ошибки"), QKeySequence(Qt::Key_F8),
                   QStringLiteral("Перейти к строке, в которой найдена ошибка"));
    connect(goFault, &QAction::triggered, this, [this] {
        // FaultLine returns 0 when the last fault names no line, and F8 then does nothing.
        if (FaultLine() > 0) editor_->GoToLine(FaultLine());
    });
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste});
    edit->addSeparator();
    edit->addActions({insert, sketch, goFault});

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    QAction* refresh = makeAction(this, QStringLiteral("RefreshItem"), QStringLiteral("&Обновить просмотр"),
                                  QKeySequence(Qt::Key_F5), QStringLiteral("Заполнить шаблон данными сейчас"));
    connect(refresh, &QAction::triggered, this, &TReportDesignForm::RefreshPreview);
    QAction* data = makeAction(this, QStringLiteral("ChooseDataItem"), QStringLiteral("&Данные для просмотра..."),
                               QKeySequence(), QStringLiteral("Выбрать заказ или выборку для просмотра"));
    connect(data, &QAction::triggered, this, &TReportDesignForm::chooseDocument);
    QAction* zoomIn = makeAction(this, QStringLiteral("ZoomInItem"), QStringLiteral("&Увеличить"), QKeySequence::ZoomIn,
                                 QStringLiteral("Увеличить просмотр"));
    // Connected straight to preview_, which buildPreviewPanel must have created by now.
    connect(zoomIn, &QAction::triggered, preview_, &TReportPageView::ZoomIn);
    QAction* zoomOut = makeAction(this, QStringLiteral("ZoomOutItem"), QStringLiteral("У&меньшить"),
                                  QKeySequence::ZoomOut, QStringLiteral("Уменьшить просмотр"));
    connect(zoomOut, &QAction::triggered, preview_, &TReportPageView::ZoomOut);
    QAction* width = makeAction(this, QStringLiteral("PageWidthItem"), QStringLiteral("По &ширине страницы"),
                                QKeySequence(), QStringLiteral("Страница по ширине окна просмотра"));
    connect(width, &QAction::triggered, this, [this] { preview_->SetZoomMode(TReportPageView::TZoomMode::PageWidth); });
    view->addActions({refresh, data});
    view->addSeparator();
    view->addActions({zoomIn, zoomOut, width});

    QToolBar* bar = addToolBar(QStringLiteral("Дизайнер"));
    bar->setObjectName(QStringLiteral("DesignToolBar"));
    bar->setMovable(false);
    // The toolbar reuses the menu actions, so both share enabled state and shortcuts.
    bar->addActions({newItem, open, save});
    bar->addSeparator();
    bar->addActions({refresh, reg});
    bar->addSeparator();
    bar->addAction(sketch);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QWidget* TReportDesignForm::buildNamesPanel() {
    auto* panel = new QWidget(this);
    namesFilter_ = new QLineEdit(panel);
    namesFilter_->setObjectName(QStringLiteral("NamesFilterEdit"));
    namesFilter_->setPlaceholderText(QStringLiteral("Поиск: имя или описание"));
    namesFilter_->setClearButtonEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Переменные и функции"), panel);
    label->setBuddy(namesFilter_);
    names_ = new QTreeWidget(panel);
    names_->setObjectName(QStringLiteral("NamesTree"));
    names_->setColumnCount(2);
    names_->setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Описание")});
    names_->setRootIsDecorated(true);
    names_->setUniformRowHeights(true);
    names_->header()->setStretchLastSection(true);
    QTreeWidgetItem* group = nullptr;
    int groupId = -1;
    for (const TReportName& name : ReportVocabulary()) {
        // A group row starts whenever Group differs from the previous entry's, so a group's
        // entries must be adjacent in ReportVocabulary or the group is shown twice.
        if (int(name.Group) != groupId) {
            groupId = int(name.Group);
            group = new QTreeWidgetItem(names_, {ReportNameGroupCaption(name.Group)});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
            // Group rows are enabled but not selectable and carry no insert text, so InsertName
            // ignores them.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group, {name.Name, name.Description});
        // The text to insert is kept apart from the displayed name in column 0's UserRole.
        item->setData(0, Qt::UserRole, name.Insert);
        item->setToolTip(0, name.Insert);
        item->setToolTip(1, name.Description);
    }
    names_->expandAll();
    names_->resizeColumnToContents(0);
    nameHint_ = new QLabel(panel);
    nameHint_->setObjectName(QStringLiteral("NameHintLab"));
    nameHint_->setWordWrap(true);
    nameHint_->setTextFormat(Qt::PlainText);
    // Room for three lines: the insert text and a wrapped description.
    nameHint_->setMinimumHeight(nameHint_->fontMetrics().height() * 3);
    auto* insert = new QPushButton(QStringLiteral("Вст&авить в шаблон"), panel);
    insert->setObjectName(QStringLiteral("InsertBut"));
    connect(insert, &QPushButton::clicked, this, [this] { InsertName(names_->currentItem()); });
    connect(names_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { InsertName(item); });
    const QString hint = QStringLiteral("Двойной щелчок или Enter вставляет имя в шаблон у курсора.");
    nameHint_->setText(hint);
    connect(names_, &QTreeWidget::currentItemChanged, this, [this, hint](QTreeWidgetItem* item) {
        const QString insert = item ? item->data(0, Qt::UserRole).toString() : QString();
        // Group rows, which carry no insert text, fall back to the general hint.
        nameHint_->setText(insert.isEmpty() ? hint : insert + QLatin1Char('\n') + item->text(1));
    });
    connect(namesFilter_, &QLineEdit::textChanged, this, &TReportDesignForm::filterNames);
    // Down from the search goes into the list; Enter there inserts the first name found.
    namesFilter_->installEventFilter(this);
    connect(namesFilter_, &QLineEdit::returnPressed, this, [this] {
        // Pre-order walk; the first visible item with a parent is the first name shown, since
        // group rows have no parent.
        for (QTreeWidgetItemIterator it(names_); *it; ++it)
            if (!(*it)->isHidden() && (*it)->parent()) {
                InsertName(*it);
                return;
            }
    });

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 0, 6);
    layout->addWidget(label);
    layout->addWidget(namesFilter_);
    layout->addWidget(names_, 1);
    layout->addWidget(nameHint_);
    layout->addWidget(insert);
    return panel;
}

QWidget* TReportDesignForm::buildEditorPanel() {
    auto* panel = new QWidget(this);
    editor_ = new TCodeEdit(panel);
    editor_->setObjectName(QStringLiteral("TemplateEdit"));
    // Parented to the document, so the highlighter goes with it.
    new THtmlTemplateHighlighter(editor_->document());
    auto* label = new QLabel(QStringLiteral("&Шаблон"), panel);
    label->setBuddy(editor_);
    faultLab_ = new QLabel(panel);
    faultLab_->setObjectName(QStringLiteral("FaultLab"));
    faultLab_->setWordWrap(true);
    faultLab_->setTextFormat(Qt::RichText);
    faultLab_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard |
                                       Qt::TextSelectableByMouse);
    faultLab_->setMargin(4);
    faultLab_->setAutoFillBackground(true);
    connect(faultLab_, &QLabel::linkActivated, this, [this](const QString& link) {
        // Fault links have the form "line:N"; for "line:12", mid(5) gives 12.
        if (link.startsWith(QLatin1String("line:"))) editor_->GoToLine(link.mid(5).toInt());
    });
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(label);
    layout->addWidget(editor_, 1);
    layout->addWidget(faultLab_);
    return panel;
}

QWidget* TReportDesignForm::buildPreviewPanel() {
    auto* panel = new QWidget(this);
    dataCombo_ = new QComboBox(panel);
    dataCombo_->setObjectName(QStringLiteral("DataCombo"));
    // The first entry carries an empty file name and stands for previewing without data.
    dataCombo_->addItem(QStringLiteral("Без данных"), QString());
    dataCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dataCombo_->setMinimumContentsLength(18);
    // activated fires only on the user's choice, not on setCurrentIndex from SetPreviewDocument,
    // so choosing does not re-enter.
    connect(dataCombo_, &QComboBox::activated, this, &TReportDesignForm::documentChosen);
    auto* label = new QLabel(QStringLiteral("Д&анные"), panel);
    label->setBuddy(dataCombo_);
    auto* browse = new QPushButton(QStringLiteral("&Обзор..."), panel);
    browse->setObjectName(QStringLiteral("DataBut"));
    browse->setToolTip(QStringLiteral("Выбрать заказ или выборку для просмотра"));
    connect(browse, &QPushButton::clicked, this, &TReportDesignForm::chooseDocument);
    pagesLab_ = new QLabel(panel);
    pagesLab_->setObjectName(QStringLiteral("PagesLab"));
    preview_ = new TReportPageView(panel);
    preview_->setObjectName(QStringLiteral("PreviewView"));
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(dataCombo_, 1);
    top->addWidget(browse);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(preview_, 1);
    layout->addWidget(pagesLab_);
    return panel;
}

bool TReportDesignForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == namesFilter_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        for (QTreeWidgetItemIterator it(names_); *it; ++it)
            if (!(*it)->isHidden() && (*it)->parent()) {
                names_->setCurrentItem(*it);
                names_->setFocus();
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TReportDesignForm::filterNames(const QString& text) {
    const QString needle = text.trimmed();
    for (int g = 0; g < names_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = names_->topLevelItem(g);
        int shown = 0;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            // Matches the trimmed text, case-insensitively, in the name or the description; an
            // empty search shows everything.
            const bool match = needle.isEmpty() || item->text(0).contains(needle, Qt::CaseInsensitive) ||
                               item->text(1).contains(needle, Qt::CaseInsensitive);
            item->setHidden(!match);
            shown += match ? 1 : 0;
        }
        // A group is hidden when none of its names matches, and shown again once one does.
        group->setHidden(shown == 0);
    }
}

void TReportDesignForm::InsertName(QTreeWidgetItem* item) {
    if (!item) return;
    const QString text = item->data(0, Qt::UserRole).toString();
    // Group rows and items without insert text add nothing.
    if (text.isEmpty()) return;
    editor_->InsertAtCursor(text);
}

// --- Templates ---

QString TReportDesignForm::reportDir() const {
    const QString dir = Paths().ReportDir;
    // Falls back to the home folder when no report folder is set.
    return dir.isEmpty() ? QDir::homePath() : dir;
}

void TReportDesignForm::setText(const QString& text, const QString& fileName) {
    // Used by both new and load: the file name is set before updateCaption reads it, the fault
    // marker is cleared for the new text, and the timer that setPlainText's textChanged started is
    // stopped in favour of an immediate refresh.
    fileName_ = fileName;
    editor_->setPlainText(text);
    editor_->document()->setModified(false);
    editor_->SetFaultLine(0);
    updateCaption();
    previewTimer_.stop();
    RefreshPreview();
}

void TReportDesignForm::updateCaption() {
    const QString name = fileName_.isEmpty() ? kUntitled : QFileInfo(fileName_).fileName();
    setWindowTitle(QStringLiteral("Дизайнер отчетов - %1[*]").arg(name));
    setWindowFilePath(fileName_);
    // Follows the document's flag, which fills the [*] placeholder of the title.
    setWindowModified(editor_->document()->isModified());
}

bool TReportDesignForm::AskSaveChanges() {
    // True means the text may be discarded: it is unmodified, it was saved, or the user declined
    // saving (2); any other answer returns false.
    if (!editor_->document()->isModified()) return true;
    const QString name = fileName_.isEmpty() ? kUntitled : fileName_;
    switch (qx::AskSaveChanges(Format("Шаблон [%s] изменен.\r\nСохранить изменения?", name),
                               QStringLiteral("Дизайнер отчетов"))) {
        case 1:
            // A failed save, or a cancelled save-as for an untitled text, returns false and keeps
            // the text.
            return SaveTemplate();
        case 2:
            return true;
        default:
            return false;
    }
}

bool TReportDesignForm::NewTemplate() {
    if (!AskSaveChanges()) return false;
    setText(QString::fromUtf8(kSkeleton), QString());
    return true;
}

bool TReportDesignForm::LoadTemplate(const QString& fileName) {
    if (!AskSaveChanges()) return false;
    QFile file(fileName);
    // An unreadable file leaves the current text and file name as they were.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(Format("Невозможно открыть шаблон отчета [%s]!\r\n(%s)", fileName, file.errorString()));
        return false;
    }
    // Read as UTF-8, and the name is stored absolute so that later saves and registration resolve
    // it the same way.
    setText(QString::fromUtf8(file.readAll()), QFileInfo(fileName).absoluteFilePath());
    return true;
}

bool TReportDesignForm::OpenCommand() {
    TFileChoice choice;
    choice.Caption = QStringLiteral("Открыть шаблон отчета");
    // Starts in the current template's folder, or the report folder for an untitled text.
    choice.Path = fileName_.isEmpty() ? reportDir() : QFileInfo(fileName_).absolutePath();
    choice.Filters = {kTemplateFilter, QStringLiteral("Все файлы (*)")};
    choice.Save = false;
    const QString file = ChooseFile(this, choice);
    return !file.isEmpty() && LoadTemplate(file);
}

bool TReportDesignForm::writeFile(const QString& fileName) {
    const QByteArray bytes = editor_->toPlainText().toUtf8();
    // The template replaces the file only when it is written whole.
    try {
        WriteWholeFile(fileName, bytes);
    } catch (const TqxfError& e) {
        ShowError(Format("Ошибка записи шаблона отчета [%s]!\r\n(%s)", fileName, e.Message));
        // On failure the file name and the modified flag stay as they were.
        return false;
    }
    fileName_ = QFileInfo(fileName).absoluteFilePath();
    editor_->document()->setModified(false);
    updateCaption();
    statusBar()->showMessage(QStringLiteral("Шаблон сохранен: %1").arg(fileName_), 5000);
    RefreshPreview();  // pictures next to the template are found from its folder now
    return true;
}

bool TReportDesignForm::SaveTemplate() {
    // An untitled text goes through save-as.
    if (fileName_.isEmpty()) return SaveTemplateAs();
    return writeFile(fileName_);
}

bool TReportDesignForm::SaveTemplateAs() {
    TFileChoice choice;
    choice.Caption = QStringLiteral("Сохранить шаблон отчета");
    choice.Path = fileName_.isEmpty() ? QDir(reportDir()).filePath(QStringLiteral("report.html")) : fileName_;
    choice.Filters = {kTemplateFilter};
    QString file = ChooseFile(this, choice);
    if (file.isEmpty()) return false;
    // A name without a suffix gets .html, so "invoice" becomes "invoice.html" while "invoice.htm"
    // is kept.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".html");
    return writeFile(file);
}

bool TReportDesignForm::RegisterTemplate() {
    // Registration points at the file on disk, so an untitled or modified text is saved first;
    // refusing or failing to save cancels.
    if (fileName_.isEmpty() || editor_->document()->isModified()) {
        if (!SaveTemplate()) return false;
    }
    TReportListRow row;
    // Stored relative to the report folder.
    row.FileName = MakeRelativePath(Paths().ReportDir, fileName_);
    // The prepared report's title wins; without one, the file's complete base name is used, so
    // "order.print.html" gives "order.print".
    row.Name = report_ && report_->Loaded() && !report_->Title().isEmpty() ? report_->Title()
                                                                           : QFileInfo(fileName_).completeBaseName();
    // The group follows the kind of preview data: a selection or, otherwise, an order.
    row.Group = selection_ ? kSelectionReportGroup : kOrderReportGroup;
    row.Default = 0;
    row.Copies = 1;
    row.Use = 1;
    try {
        // Registered already: the registration is replaced only while it stays as it was read.
        if (const auto stored = FindReportRow(DM().ReportDb(), row.FileName)) row.Version = stored->Version;
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return false;
    }
    for (;;) {
        TReportRegisterDlg dialog(this);
        // Cancelling the dialog ends without registering.
        if (!dialog.Execute(row)) return false;
        try {
            RegisterReport(row);
            break;
        } catch (const std::exception& e) {
            ShowError(ExceptionText(e));
            // Registered meanwhile on another workstation: the dialog shows that registration.
            std::optional<TReportListRow> stored;
            try {
                stored = FindReportRow(DM().ReportDb(), row.FileName);
            } catch (const std::exception&) {
            }
            // The dialog is shown again only when the stored row now has another version; then it
            // shows the stored row in place of the user's edits. An unchanged version or a failed
            // lookup gives up.
            if (!stored || stored->Version == row.Version) return false;
            row = *stored;
        }
    }
    statusBar()->showMessage(QStringLiteral("Шаблон зарегистрирован в списке отчетов: %1").arg(row.Name), 5000);
    return true;
}

void TReportDesignForm::closeEvent(QCloseEvent* event) {
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    // Stopped so that no refresh runs for a window already closing.
    previewTimer_.stop();
    event->accept();
}

// --- The preview ---

bool TReportDesignForm::SetPreviewDocument(const QString& fileName) {
    // Loaded into locals first, so a failed load returns false with the current document, combo
    // and preview unchanged; an empty name clears both documents and previews without data.
    std::unique_ptr<TqxfOrder> order;
    std::unique_ptr<TqxfOrderSelection> selection;
    if (!fileName.isEmpty()) {
        if (isSelectionFile(fileName)) {
            selection = std::make_unique<TqxfOrderSelection>();
            if (!selection->LoadFromFile(fileName)) return false;
        } else {
            order = std::make_unique<TqxfOrder>();
            if (!order->LoadFromFile(fileName)) return false;
        }
    }
    order_ = std::move(order);
    selection_ = std::move(selection);
    documentFile_ = fileName;
    // Each document file gets one combo entry; a new one is appended with its kind, number and
    // file name.
    int index = dataCombo_->findData(fileName);
    if (index < 0) {
        const QString kind = selection_ ? QStringLiteral("Выборка") : QStringLiteral("Заказ");
        const QString number = selection_ ? selection_->No : order_->No;
        dataCombo_->addItem(QStringLiteral("%1 %2 (%3)").arg(kind, number, QFileInfo(fileName).fileName()), fileName);
        index = dataCombo_->count() - 1;
    }
    dataCombo_->setCurrentIndex(index);
    RefreshPreview();
    return true;
}

void TReportDesignForm::chooseDocument() {
    TFileChoice choice;
    choice.Caption = QStringLiteral("Данные для просмотра");
    // Opens in the orders folder, or the home folder when none is set.
    choice.Path = Paths().OrdersDir.isEmpty() ? QDir::homePath() : Paths().OrdersDir;
    // .qfo files are offered too and, lacking the .qfs370 suffix, load as orders.
    choice.Filters = {QStringLiteral("Заказы и выборки (*.qfo370 *.qfo *.qfs370)"),
                      QStringLiteral("Заказы (*.qfo370 *.qfo)"), QStringLiteral("Выборки (*.qfs370)")};
    choice.Save = false;
    const QString file = ChooseFile(this, choice);
    if (!file.isEmpty()) SetPreviewDocument(file);
}

void TReportDesignForm::documentChosen(int index) {
    const QString file = dataCombo_->itemData(index).toString();
    // Choosing the entry already previewed does nothing.
    if (file == documentFile_) return;
    if (!SetPreviewDocument(file)) {
        // On a failed load the combo returns to the entry of the document still previewed, or to
        // the first entry when that is not found.
        dataCombo_->setCurrentIndex(std::max(0, dataCombo_->findData(documentFile_)));
    }
}

int TReportDesignForm::FaultLine() const {
    // The line is parsed from the stored fault text; 0 means none.
    return TemplateFaultLine(faultText_);
}

void TReportDesignForm::showFault(const QString& text, int line) {
    faultText_ = text;
    // The editor gets the same text with bare line feeds.
    editor_->SetFaultLine(line, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QPalette palette = faultLab_->palette();
    // An empty text only switches to the success colours; the caller sets the label's text.
    if (text.isEmpty()) {
        palette.setColor(QPalette::Window, QColor(0xe8, 0xf5, 0xe9));
        palette.setColor(QPalette::WindowText, QColor(0x1b, 0x5e, 0x20));
        faultLab_->setPalette(palette);
        return;
    }
    palette.setColor(QPalette::Window, QColor(0xff, 0xeb, 0xee));
    palette.setColor(QPalette::WindowText, QColor(0xb7, 0x1c, 0x1c));
    faultLab_->setPalette(palette);
    // The fault without the template's name, its line as a link to it.
    QString shown = text;
    const int lineEnd = static_cast<int>(shown.indexOf(QStringLiteral(":\r\n")));
    // With a known line, everything up to and including the first ":\r\n" is dropped; a text with
    // that sequence at its very start keeps it.
    if (line > 0 && lineEnd > 0) shown = shown.mid(lineEnd + 3);
    // Escaped before the markup is added, so angle brackets in the fault cannot break the label's
    // rich text; the "line:N" link is handled by buildEditorPanel.
    shown = shown.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    faultLab_->setText(
        line > 0
            ? QStringLiteral("<b><a href=\"line:%1\">Строка %1</a>:</b> %2 <i>(F8 — к строке)</i>").arg(line).arg(shown)
            : QStringLiteral("<b>Ошибка:</b> %1").arg(shown));
}

void TReportDesignForm::RefreshPreview() {
    // Stopping the timer and recording the revision keeps a pending edit signal from refreshing
    // the same text again.
    previewTimer_.stop();
    revision_ = editor_->document()->revision();
    auto report = std::make_unique<TqxfReport>();
    report->SampleLayout = !order_ && !selection_;  // without data: every band once, every object shown
    QString fault;
    RecordingMessageHandler messages;  // what the data module would show goes to the fault line
    {
        // Messages raised while preparing are recorded instead of shown, only inside this scope.
        const ScopedMessageHandler scope(messages);
        // An untitled text is named "Новый шаблон.html" and resolves relative files from the
        // report folder.
        const QString name = fileName_.isEmpty() ? kUntitled + QStringLiteral(".html") : fileName_;
        const QString baseDir = fileName_.isEmpty() ? reportDir() : QFileInfo(fileName_).absolutePath();
        if (order_)
            data_.SetDocument(order_.get());
        else if (selection_)
            data_.SetDocument(selection_.get());
        else
            data_.SetDocument(nullptr);
        try {
            report->LoadFromText(editor_->toPlainText(), name, baseDir);
            data_.AttachReport(*report);
            report->PrepareReport();
        } catch (const std::exception& e) {
            fault = ExceptionText(e);
        }
        // Reached on success and after a caught exception alike, so the data module never keeps
        // the document.
        data_.ReleaseDocument();
    }
    // An exception's text comes first; otherwise the first recorded message becomes the fault.
    if (fault.isEmpty() && !messages.Records.empty()) fault = messages.Records.front().Text;
    // Only a prepared report replaces the shown one, so a failed attempt keeps the last good pages
    // on screen.
    if (report->Prepared()) {
        // The view gets the new report before report_ is reassigned and the old one is destroyed.
        preview_->SetReport(report.get(), true);
        report_ = std::move(report);
        pagesLab_->setText(QStringLiteral("Страниц: %1").arg(report_->PageCount()));
    }
    if (fault.isEmpty()) {
        showFault(QString(), 0);
        // Overwrites the empty text showFault leaves in the success case.
        faultLab_->setText(QStringLiteral("Шаблон заполнен без ошибок."));
    } else {
        showFault(fault, TemplateFaultLine(fault));
    }
}

}  // namespace qx

// Registered outside the namespace, hence the qualified names; the command succeeds when a
// designer window is shown.
QX_DIALOG_COMMAND(ReportDesignItem, [](::qx::TMainForm& frame, const QString& /*caption*/) {
    return ::qx::TReportDesignForm::Open(frame) != nullptr;
});
