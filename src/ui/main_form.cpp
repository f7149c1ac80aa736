// main_form.cpp — the frame: its controls, start-up step, command routing and file dialogs.
#include "ui/main_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "banner/banner_thread.h"
#include "banner/banner_view.h"
#include "banner/message_on_open_form.h"
#include "banner/presentation_duv_dlg.h"
#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order_impact.h"
#include "documents/save_plan.h"
#include "registry/order_registry.h"
#include "registry/registry_url.h"
#include "shell/paths.h"
#include "shell/rate_date.h"
#include "shell/startup.h"
#include "ui/frame_commands.h"
#include "ui/widgets/db_navigator.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// A command of the frame runs to its end or shows why it could not: no error leaves it.
template <class Command>
auto guard(Command command) {
    // The command is copied into the returned lambda. The slot therefore runs it through
    // RunGuarded, which shows a TqxfError or std::exception instead of letting it leave the
    // signal.
    return [command]() { RunGuarded(command); };
}

// Fixed pixel widths of the four status-bar panels, indexed by the panel numbers that
// SetStatusText takes.
constexpr int kPanelWidths[4] = {290, 135, 135, 50};
// How soon after an announcement the catalog is read again, and how often it looks for an idle moment.
constexpr int kCatalogRereadMs = 500;

// A child window's sub-window: the size it opens at and the size the area allowed it.
constexpr const char* kWantedSize = "qxWantedSize";
// The size a sub-window had when it was last placed or refitted. A sub-window whose current size
// still equals it has not been resized by the user, so it is refitted when the area changes.
constexpr const char* kPlacedSize = "qxPlacedSize";

// The open dialog's filters, indexed 1 to 3 as the system counts them.
const QStringList& openFilters() {
    // OpenFiles passes filter - 1 as the index, and the drop-down passes 1 for an order and 3 for
    // a selection. Choosing "Выборка" (3) therefore selects index 2, "Выборка (*.qfs370)".
    static const QStringList filters{QStringLiteral("Заказ 370 (*.qfo370)"), QStringLiteral("Заказ 317 (*.qfo)"),
                                     QStringLiteral("Выборка (*.qfs370)")};
    return filters;
}

// The control of a window that has the keyboard when it is the active one: the one that had it
// last, else the first that takes it by Tab.
QWidget* firstFocusOf(QWidget& window) {
    // focusWidget() gives the child that last had the keyboard, even while the window is inactive.
    if (QWidget* last = window.focusWidget()) return last;
    // The focus chain is walked from the window until it comes back round to it. The first
    // descendant that takes Tab focus and is visible and enabled wins.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (window.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    return nullptr;
}

// The window a key pressed on the widget belongs to: a drop-down list counts as the window it drops
// from.
QWidget* keyWindowOf(QWidget* widget) {
    // A drop-down list is a top-level popup, so the search climbs from the popup's parent widget
    // to that widget's window. For example, a combo box's list in a dialog counts as the dialog.
    QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

// Ctrl+Tab (step 1) and Ctrl+Shift+Tab (step -1) in a window of its own turn the pages of the tab
// widget that holds the keyboard, else of its first visible one; disabled pages are passed over.
void turnPages(QWidget& window, QWidget* focused, int step) {
    // The tab widget is looked for first among the ancestors of the focused widget, stopping at
    // the window itself.
    QTabWidget* pages = nullptr;
    for (QWidget* w = focused; w && w != &window && !pages; w = w->parentWidget())
        pages = qobject_cast<QTabWidget*>(w);
    // Without one, the first visible tab widget that belongs to this window is used. keyWindowOf
    // rules out one that sits in a popup of another window.
    if (!pages)
        for (QTabWidget* candidate : window.findChildren<QTabWidget*>())
            if (candidate->isVisible() && keyWindowOf(candidate) == &window) {
                pages = candidate;
                break;
            }
    // Fewer than two pages leaves nothing to turn to.
    if (!pages || pages->count() < 2) return;
    const int count = pages->count();
    // Each other page is tried once, in the direction of step, and the first one that is enabled
    // and visible is chosen. When every other page is disabled or hidden, the current page stays.
    for (int i = 1; i < count; ++i) {
        // Wraps in both directions, because % keeps the sign of a negative operand. With 4 pages,
        // current 0 and step -1: (-1 % 4 + 4) % 4 = 3, the last page.
        const int index = ((pages->currentIndex() + step * i) % count + count) % count;
        if (pages->isTabEnabled(index) && pages->isTabVisible(index)) {
            pages->setCurrentIndex(index);
            return;
        }
    }
}

// The shared file dialogs open large enough for the names, sizes, types and dates of the files
// to show whole, within the screen's work area.
void fitFileDialog(QFileDialog& dialog) {
    // 900 by 560, but never larger than the primary screen's available area.
    QSize size(900, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
    // The name takes the spare width; size, type and date are as wide as what they show.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        for (int i = 0; i < header->count(); ++i)
            header->setSectionResizeMode(i, i == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

QString menuText(const QAction* action) {
    // Drops the '&' mnemonic markers, so "&Настройка параметров..." becomes "Настройка
    // параметров...". The result is the title that RunDialogCommand passes to a dialog.
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

}  // namespace

TWindowState WindowStateOf(const QWidget& window) {
    // Minimized is tested first, so a window minimized from the maximized state is stored as
    // minimized.
    if (window.isMinimized()) return TWindowState::wsMinimized;
    if (window.isMaximized()) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

// Every state other than maximized and minimized shows the window normal.
void ApplyWindowState(QWidget& window, TWindowState state) {
    switch (state) {
        case TWindowState::wsMaximized:
            window.showMaximized();
            break;
        case TWindowState::wsMinimized:
            window.showMinimized();
            break;
        default:
            window.showNormal();
            break;
    }
}

TMainForm::TMainForm(TMainFormContext context) : context_(context) {
    setObjectName(QStringLiteral("MainForm"));
    // The title is the program caption followed by the configuration name in brackets.
    setWindowTitle(Format(QStringLiteral("%s: [%s]"), QString::fromUtf8(kMainCaption), Paths().ConfigName));
    setWindowIcon(QIcon(QStringLiteral(":/ui/quarnix.svg")));

    // The display formats of every money text and short date of the run.
    DisplayFormats& formats = Formats();
    formats.CurrencyText = QStringLiteral(" ");
    formats.CurrencyDecimals = DisplayFormats().CurrencyDecimals;  // until a document gives its own
    formats.ThousandSeparator = QLatin1Char(' ');
    formats.DecimalSeparator = QLatin1Char(',');
    formats.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    // The default QLocale changes every QLocale built with no arguments from here on, for example
    // in number and date conversions.
    QLocale locale(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(locale);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setViewMode(QMdiArea::SubWindowView);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // A change of active sub-window merges that child's menus, clears panel 0 and updates the
    // commands, in childActivated.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { childActivated(); });

    // The keyboard goes back where it was after every dialog and progress window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this) lastFocus_ = now;
    });
    // The filter sees every object of the application: key presses for handleKey, resizes of the
    // MDI viewport and the hiding of dialogs. The destructor removes it first.
    qApp->installEventFilter(this);

    // The default runner shows the dialog modally and returns the chosen files, or an empty list
    // when cancelled. SetFileDialogRunner can replace how it is run.
    fileDialogRunner_ = [](QFileDialog& dialog) {
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };

    // The menus are built first. buildToolBars inserts the print action into "FileMenu" before
    // "CloseItem", looking both up by name, and UpdateMenuItems dereferences every action it finds
    // by name, so all of them must exist before that call.
    buildMenus();
    buildToolBars();
    buildStatusBar();

    // The frame starts at 640×480 at the top-left corner of the work area. Startup later gives it
    // the saved geometry or maximizes it.
    setMinimumSize(640, 480);
    resize(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());

    // The banner source calls back into this form. The destructor clears the sink, so the source
    // stops calling a form that no longer exists.
    if (context_.Banners)
        context_.Banners->SetBannerSink([this](const QString& file, const QString& link) { ShowBanner(file, link); });
    UpdateMenuItems();
}

TMainForm::~TMainForm() {
    // The event filter goes first, so no application event reaches the form while it is being torn
    // down. Shutdown saves the window state and does nothing when it has already run.
    qApp->removeEventFilter(this);
    Shutdown();
    if (context_.Banners) context_.Banners->SetBannerSink({});
    // The child windows go before the frame's own parts they report to.
    delete mdi_;
    mdi_ = nullptr;
    // The settings guard refers to settings_, so it is released once the child windows are gone.
    settingsGuard_.reset();
}

QAction* TMainForm::makeAction(const QString& objectName, const QString& text, const QString& hint,
                               const QString& icon) {
    // Every action is a child of the form with an object name, so Action() and UpdateMenuItems can
    // find it. A hint becomes both the tooltip and the status tip, and event() shows the status
    // tip in panel 0.
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
    if (!icon.isEmpty()) action->setIcon(QIcon(icon));
    return action;
}

void TMainForm::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* orderList =
        makeAction(QStringLiteral("OrderListItem"), QStringLiteral("Реестр заказов..."),
                   QStringLiteral("Реестр зарегистрированных заказов"), QStringLiteral(":/ui/registry.svg"));
    connect(orderList, &QAction::triggered, this, guard([this] { RegistryCommand(); }));
    file->addAction(orderList);

    // The "\tCtrl+N" in the title is only displayed text. The key itself belongs to the separate
    // NewShortcut action below.
    QMenu* newMenu = file->addMenu(QStringLiteral("&Новый\tCtrl+N"));
    newMenu->setObjectName(QStringLiteral("NewMenu"));
    QAction* newItem = newMenu->menuAction();
    newItem->setObjectName(QStringLiteral("NewItem"));
    newItem->setIcon(QIcon(QStringLiteral(":/ui/new.svg")));
    newItem->setStatusTip(QStringLiteral("Создать новый документ"));
    // Ctrl+N creates what the "Новый" button creates; the submenu chooses the kind.
    auto* newShortcut = makeAction(QStringLiteral("NewShortcut"), QStringLiteral("Новый"), QString());
    newShortcut->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    newShortcut->setShortcutContext(Qt::WindowShortcut);
    connect(newShortcut, &QAction::triggered, this, guard([this] { NewCommand(); }));
    addAction(newShortcut);
    QAction* newOrder =
        makeAction(QStringLiteral("NewOrderItem"), QStringLiteral("Заказ"), QStringLiteral("Создать новый заказ"));
    connect(newOrder, &QAction::triggered, this, guard([this] { NewOrder(); }));
    QAction* newSelection = makeAction(QStringLiteral("NewOrderSelectionItem"), QStringLiteral("Выборка"),
                                       QStringLiteral("Создать новую выборку"));
    connect(newSelection, &QAction::triggered, this, guard([this] { NewSelection(); }));
    newMenu->addAction(newOrder);
    newMenu->addAction(newSelection);

    QAction* open = makeAction(QStringLiteral("OpenItem"), QStringLiteral("&Открыть..."),
                               QStringLiteral("Открыть заказ или выборку из файла"), QStringLiteral(":/ui/open.svg"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // 0 lies outside 1 to 3, so OpenFiles picks the filter from the active window.
    connect(open, &QAction::triggered, this, guard([this] { OpenFiles(0); }));
    file->addAction(open);
    QAction* save = makeAction(QStringLiteral("SaveItem"), QStringLiteral("Сохранить"),
                               QStringLiteral("Сохранить документ"), QStringLiteral(":/ui/save.svg"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QAction::triggered, this, guard([this] { SaveCommand(); }));
    file->addAction(save);
    QAction* saveAs = makeAction(QStringLiteral("SaveAsItem"), QStringLiteral("&Сохранить как..."),
                                 QStringLiteral("Сохранить документ под другим именем"));
    connect(saveAs, &QAction::triggered, this, guard([this] { SaveAsCommand(); }));
    file->addAction(saveAs);
    QAction* saveAll = makeAction(QStringLiteral("SaveAllItem"), QStringLiteral("&Сохранить все"),
                                  QStringLiteral("Сохранить все открытые документы"));
    connect(saveAll, &QAction::triggered, this, guard([this] { SaveAllCommand(); }));
    file->addAction(saveAll);
    file->addSeparator();
    // Ctrl+F4 here is only displayed text. handleKey catches the key itself.
    QAction* close =
        makeAction(QStringLiteral("CloseItem"), QStringLiteral("&Закрыть\tCtrl+F4"), QStringLiteral("Закрыть окно"));
    connect(close, &QAction::triggered, this, guard([this] { CloseCommand(); }));
    file->addAction(close);
    QAction* closeAll =
        makeAction(QStringLiteral("CloseAllItem"), QStringLiteral("З&акрыть все"), QStringLiteral("Закрыть все окна"));
    connect(closeAll, &QAction::triggered, this, guard([this] { CloseAllCommand(); }));
    file->addAction(closeAll);
    file->addSeparator();
    QAction* printer = makeAction(QStringLiteral("PrinterSetup"), QStringLiteral("&Настройка принтера..."),
                                  QStringLiteral("Выбор и настройка принтера"));
    connect(printer, &QAction::triggered, this, guard([this] { RunDialogCommand(QStringLiteral("PrinterSetup")); }));
    file->addAction(printer);
    QAction* designer = makeAction(QStringLiteral("ReportDesignItem"), QStringLiteral("Дизайнер отчетов..."),
                                   QStringLiteral("Редактор шаблонов отчетов"));
    connect(designer, &QAction::triggered, this,
            guard([this] { RunDialogCommand(QStringLiteral("ReportDesignItem")); }));
    file->addAction(designer);
    file->addSeparator();
    QAction* exit =
        makeAction(QStringLiteral("ExitItem"), QStringLiteral("&Выход"), QStringLiteral("Завершить работу"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    // close() goes through closeEvent, which can be refused by a child window that does not close.
    connect(exit, &QAction::triggered, this, guard([this] { this->close(); }));
    file->addAction(exit);

    QMenu* setup = bar->addMenu(QStringLiteral("&Установки"));
    setup->setObjectName(QStringLiteral("SetupMenu"));
    QAction* currency =
        makeAction(QStringLiteral("CurrencyItem"), QStringLiteral("Курсы валют на ") + FormatShortDate(Today()),
                   QStringLiteral("Курсы валют на сегодня"));
    // post makes the rates dialog run after this slot has returned, one deferred command at a
    // time.
    connect(currency, &QAction::triggered, this, guard([this] { post(&TMainForm::AskCurrencyRates); }));
    setup->addAction(currency);
    // Each entry becomes an action whose object name is also its dialog command's name.
    // RunDialogCommand looks the command up by that name, and UpdateMenuItems enables the action
    // only when such a command exists.
    const struct {
        const char* Name;
        const char* Text;
        const char* Hint;
    } dialogs[] = {
        {"FirmNameItem", "Реквизиты фирмы...", "Реквизиты фирмы для документов"},
        {"OptionsItem", "&Настройка параметров...", "Параметры работы программы"},
        {"FTPItem", "Настройка FTP...", "Сервер FTP для отправки заявок поставщику"},
        {"CatalogItem", "Справочник комплектующих...", "Справочник артикулов фурнитуры"},
        {"PriceGrpItem", "Ценовые группы...", "Наценки и скидки ценовых групп"},
        {"CatalogUpdateItem", "Обновление каталога…", "Что новый каталог поставщика изменит в открытых заказах"},
    };
    for (const auto& d : dialogs) {
        const QString name = QString::fromLatin1(d.Name);
        QAction* action = makeAction(name, QString::fromUtf8(d.Text), QString::fromUtf8(d.Hint));
        connect(action, &QAction::triggered, this, guard([this, name] { RunDialogCommand(name); }));
        setup->addAction(action);
    }

    windowMenu_ = bar->addMenu(QStringLiteral("&Окно"));
    windowMenu_->setObjectName(QStringLiteral("WindowMenu"));
    QAction* cascade =
        makeAction(QStringLiteral("CascadeItem"), QStringLiteral("&Каскад"), QStringLiteral("Окна каскадом"));
    // Cascade and tile go straight to the MDI area's own slots, so they are not guarded.
    connect(cascade, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    QAction* tile = makeAction(QStringLiteral("TileItem"), QStringLiteral("&Мозайка"), QStringLiteral("Окна мозаикой"));
    connect(tile, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    QAction* arrange = makeAction(QStringLiteral("ArrangeItem"), QStringLiteral("&Сортировать иконки"),
                                  QStringLiteral("Выстроить свернутые окна"));
    connect(arrange, &QAction::triggered, this, guard([this] { arrangeIcons(); }));
    QAction* minimize = makeAction(QStringLiteral("MinimizeAllItem"), QStringLiteral("Минимизировать все"),
                                   QStringLiteral("Свернуть все окна"));
    connect(minimize, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            sub->showMinimized();
    });
    // The fixed items are kept, so fillWindowMenu can clear the menu and put them back before the
    // list of windows.
    windowMenuFixed_ = {cascade, tile, arrange, minimize};
    windowMenu_->addActions(windowMenuFixed_);
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::fillWindowMenu);

    QMenu* help = bar->addMenu(QStringLiteral("&Помощь"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction* aboutUs = makeAction(QStringLiteral("AboutUsItem"), QStringLiteral("О Нас..."),
                                  QStringLiteral("О поставщике фурнитуры и разработчике программы"));
    connect(aboutUs, &QAction::triggered, this, guard([this] { post(&TMainForm::ShowPresentation); }));
    help->addAction(aboutUs);
    QAction* debug = makeAction(QStringLiteral("DebugModeItem"), QStringLiteral("Режим отладки"),
                                QStringLiteral("Подбор без объединения одинаковых артикулов, с их происхождением"));
    debug->setCheckable(true);
    // Toggling writes the debug flag into the settings. UpdateMenuItems sets the check mark from
    // the same flag.
    connect(debug, &QAction::toggled, this, [](bool on) { Setup().DebugMode = on; });
    help->addAction(debug);
    QAction* about =
        makeAction(QStringLiteral("AboutItem"), QStringLiteral("&О программе..."), QStringLiteral("Версия программы"));
    connect(about, &QAction::triggered, this, guard([this] { RunDialogCommand(QStringLiteral("AboutItem")); }));
    help->addAction(about);
}

void TMainForm::buildToolBars() {
    // Band 0: the main bar with large buttons and the banner at its end.
    mainBar_ = new QToolBar(QStringLiteral("Основная"), this);
    mainBar_->setObjectName(QStringLiteral("MainToolBar"));
    mainBar_->setIconSize(QSize(24, 24));
    mainBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mainBar_->setMovable(false);
    addToolBar(Qt::TopToolBarArea, mainBar_);

    QAction* registry = makeAction(QStringLiteral("RegistryBtn"), QStringLiteral("Реестр"),
                                   QStringLiteral("Реестр заказов"), QStringLiteral(":/ui/registry.svg"));
    connect(registry, &QAction::triggered, this, guard([this] { RegistryCommand(); }));
    mainBar_->addAction(registry);

    // Makes a main-bar action with a drop-down list. The list's choices call choose with 1 for an
    // order and 3 for a selection, the same numbers that openFilters uses.
    auto dropDown = [this](const QString& name, const QString& text, const QString& hint, const QString& icon,
                           const std::function<void(int)>& choose) {
        QAction* action = makeAction(name, text, hint, icon);
        auto* menu = new QMenu(this);
        menu->setObjectName(name + QStringLiteral("Menu"));
        // The list is made anew each time it opens: "Заказ" and "Выборка".
        connect(menu, &QMenu::aboutToShow, this, [menu, choose] {
            menu->clear();
            QAction* order = menu->addAction(QStringLiteral("Заказ"));
            QObject::connect(order, &QAction::triggered, menu, guard([choose] { choose(1); }));
            QAction* selection = menu->addAction(QStringLiteral("Выборка"));
            QObject::connect(selection, &QAction::triggered, menu, guard([choose] { choose(3); }));
        });
        action->setMenu(menu);
        mainBar_->addAction(action);
        // With MenuButtonPopup the button itself triggers the action (NewCommand or OpenFiles(0)),
        // and only its arrow opens the list.
        if (auto* button = qobject_cast<QToolButton*>(mainBar_->widgetForAction(action)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
        return action;
    };
    QAction* newBtn =
        dropDown(QStringLiteral("NewBtn"), QStringLiteral("Новый"), QStringLiteral("Создать новый документ"),
                 QStringLiteral(":/ui/new.svg"), [this](int kind) {
                     // Only kind 3 makes a selection; every other value makes an order.
                     if (kind == 3)
                         NewSelection();
                     else
                         NewOrder();
                 });
    connect(newBtn, &QAction::triggered, this, guard([this] { NewCommand(); }));
    QAction* openBtn = dropDown(QStringLiteral("OpenBtn"), QStringLiteral("Открыть"),
                                QStringLiteral("Открыть заказ или выборку из файла"), QStringLiteral(":/ui/open.svg"),
                                [this](int filter) { OpenFiles(filter); });
    connect(openBtn, &QAction::triggered, this, guard([this] { OpenFiles(0); }));
    QAction* saveBtn = makeAction(QStringLiteral("SaveBtn"), QStringLiteral("Сохранить "),
                                  QStringLiteral("Сохранить документ"), QStringLiteral(":/ui/save.svg"));
    connect(saveBtn, &QAction::triggered, this, guard([this] { SaveCommand(); }));
    mainBar_->addAction(saveBtn);
    QAction* printBtn = makeAction(QStringLiteral("PrintBtn"), QStringLiteral("Печать"),
                                   QStringLiteral("Печать документа"), QStringLiteral(":/ui/print.svg"));
    connect(printBtn, &QAction::triggered, this, guard([this] { routeCommand(TChildCommand::Print); }));
    mainBar_->addAction(printBtn);
    // Printing is also had from the keyboard: Ctrl+P, and the same command in "Файл".
    printBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // The same action that the print button uses is placed in "Файл" before "Закрыть". This needs
    // the menus from buildMenus.
    if (auto* file = findChild<QMenu*>(QStringLiteral("FileMenu")))
        file->insertAction(Action(QStringLiteral("CloseItem")), printBtn);

    // The expanding spacer pushes the banner to the right end of the main bar.
    auto* spacer = new QWidget(mainBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mainBar_->addWidget(spacer);
    banner_ = new TBannerView(mainBar_);
    mainBar_->addWidget(banner_);

    // Bands 1 and 2, below the main bar: only one of them shows, by the active window.
    addToolBarBreak(Qt::TopToolBarArea);
    auto smallBar = [this](const QString& name, const QString& title) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setMovable(false);
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    orderBar_ = smallBar(QStringLiteral("OrderToolBar"), QStringLiteral("Заказ"));
    registryBar_ = smallBar(QStringLiteral("RegistryToolBar"), QStringLiteral("Реестр"));
    const struct {
        const char* Name;
        const char* Text;
        const char* Hint;
        const char* Icon;
        TChildCommand Command;
        QToolBar* Bar;
    } buttons[] = {
        {"PropBtn", "Реквизиты", "Реквизиты документа", ":/ui/properties.svg", TChildCommand::Properties, orderBar_},
        {"AddBtn", "Добавить", "Добавить позицию", ":/ui/add.svg", TChildCommand::Add, orderBar_},
        {"EditBtn", "Изменить", "Изменить позицию", ":/ui/edit.svg", TChildCommand::Edit, orderBar_},
        {"DeleteBtn", "Удалить", "Удалить позицию", ":/ui/delete.svg", TChildCommand::Delete, orderBar_},
        {"RegImportBtn", "Регистрация", "Зарегистрировать заказы из файлов", ":/ui/import.svg",
         TChildCommand::RegImport, registryBar_},
        {"RegOpenBtn", "Открыть", "Открыть заказ", ":/ui/open.svg", TChildCommand::RegOpen, registryBar_},
        {"RegDeleteBtn", "Удалить", "Удалить заказ", ":/ui/delete.svg", TChildCommand::RegDelete, registryBar_},
        {"RegArchiveBtn", "В архив", "Перенести заказ в архив", ":/ui/archive.svg", TChildCommand::RegArchive,
         registryBar_},
    };
    // The command is copied before the lambda captures it, so each button routes its own command
    // to the active child through routeCommand.
    for (const auto& b : buttons) {
        QAction* action = makeAction(QString::fromLatin1(b.Name), QString::fromUtf8(b.Text), QString::fromUtf8(b.Hint),
                                     QString::fromLatin1(b.Icon));
        const TChildCommand command = b.Command;
        connect(action, &QAction::triggered, this, guard([this, command] { routeCommand(command); }));
        b.Bar->addAction(action);
    }
    registryBar_->addSeparator();
    navigator_ = new TDBNavigator(registryBar_);
    navigator_->setObjectName(QStringLiteral("RegNavigator"));
    navigator_->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                   TNavigateBtn::nbLast, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
                                   TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh});
    registryBar_->addWidget(navigator_);
    // Both bands start hidden, until ShowOrderToolBar or ShowRegistryToolBar is called.
    orderBar_->hide();
    registryBar_->hide();
}

void TMainForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Four panels numbered 0 to 3, sunken, with the fixed widths of kPanelWidths. Plain text keeps
    // a status that looks like markup from being rendered.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setTextFormat(Qt::PlainText);
        bar->addWidget(panel);
        panels_[static_cast<size_t>(i)] = panel;
    }
}

void TMainForm::ReopenCatalog() {
    TDM& dm = DM();
    // The flag is cleared before anything can fail. A failed reconnect therefore leaves the
    // catalog commands disabled: UpdateMenuItems runs before the exception goes on.
    catalogOpen_ = false;
    try {
        dm.ConnectCatalog(Paths().CatalogDir, CatalogServerOf(Paths().CatalogURL));
        // A result of 0 from OpenCatalogTables counts as a catalog that opened.
        catalogOpen_ = dm.OpenCatalogTables() == 0;
    } catch (...) {
        UpdateMenuItems();
        throw;
    }
    if (catalogOpen_) CheckSettingsCurrency();
    UpdateMenuItems();
    // The active child sets up its context again against the reopened catalog.
    if (TMdiChildForm* active = ActiveChild()) active->ActivateContext();
}

void TMainForm::CatalogChangedElsewhere() {
    // A single-shot timer, made on the first announcement. Each further announcement restarts it,
    // so three announcements within 500 ms give one reread, 500 ms after the last.
    if (!catalogRereadTimer_) {
        catalogRereadTimer_ = new QTimer(this);
        catalogRereadTimer_->setObjectName(QStringLiteral("CatalogRereadTimer"));
        catalogRereadTimer_->setSingleShot(true);
        catalogRereadTimer_->setInterval(kCatalogRereadMs);
        connect(catalogRereadTimer_, &QTimer::timeout, this, &TMainForm::rereadCatalogWhenIdle);
    }
    catalogRereadTimer_->start();
}

void TMainForm::rereadCatalogWhenIdle() {
    // A dialog or progress window finishes with the catalog it started with.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || deferredRunning_) {
        catalogRereadTimer_->start();
        return;
    }
    // A TqxfError from the reopen is shown, and the status text is not set.
    try {
        ReopenCatalog();
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return;
    }
    SetStatusText(0, QStringLiteral("Каталог изменен на другом рабочем месте и прочитан заново"));
}

void TMainForm::Startup() {
    const TqxfPaths& paths = Paths();
    TDM& dm = DM();
    catalogOpen_ = false;
    try {
        // The shared data folder of a new configuration gets its empty order registry.
        if (!paths.RegistryDir.isEmpty()) TqxfOrderRegistry::CreateIfMissing(paths.RegistryDir);
        // A catalog or a report list on a server that cannot be reached is named (server, port,
        // database) by the message of the failed start; the program then runs without them.
        dm.ConnectCatalog(paths.CatalogDir, CatalogServerOf(paths.CatalogURL));
        dm.ConnectRegistry(paths.RegistryDir);
        dm.ConnectReport(paths.ReportDir, ReportServerOf(paths.ReportURL));
        catalogOpen_ = dm.OpenCatalogTables() == 0;
    } catch (...) {
        UpdateMenuItems();
        throw;
    }

    // The guard holds a reference to settings_, so it is released before settings_ is replaced and
    // then made again on the new object.
    settingsGuard_.reset();
    settings_ = std::make_unique<TqxfSetup>(paths);
    settingsGuard_.emplace(*settings_);
    // Settings that did not load end the start here. Geometry, the catalog listener and the posted
    // commands are skipped, and terminateRequested_ tells the caller to stop.
    if (!CheckSettingsLoaded(*settings_)) {
        terminateRequested_ = true;
        return;
    }
    CheckSettingsCurrency();
    // A first start fills the screen's work area; later ones show the frame as the user left it,
    // kept on a screen that is still there.
    if (settings_->MainWinRect.isValid()) {
        // The saved rectangle is kept inside the work area of the screen it lies on, so a frame
        // left on a screen that has been removed still shows.
        setGeometry(KeptInside(settings_->MainWinRect, WorkAreaOf(settings_->MainWinRect)));
        ApplyWindowState(*this, settings_->MainWinState);
    } else {
        ApplyWindowState(*this, TWindowState::wsMaximized);
    }
    // Paints the frame at once, before the posted commands open their dialogs over it.
    repaint();

    // A catalog on a server tells when another workstation changed it.
    catalogListener_ = std::make_unique<TServerListener>(dm.CatalogDb(), QStringList{QLatin1String(kCatalogChannel)});
    // Announcements from this workstation (own) are ignored. A listener that cannot listen is
    // dropped, and the catalog is then never reread on announcement.
    if (catalogListener_->IsListening()) {
        connect(catalogListener_.get(), &TServerListener::Announced, this,
                [this](const QString&, const QString&, bool own) {
                    if (!own) CatalogChangedElsewhere();
                });
    } else {
        catalogListener_.reset();
    }

    // The posted commands run one at a time in this order: the registry window, the presentation,
    // the currency rates and the day's message.
    if (settings_->AutoOpenReg && catalogOpen_) post(&TMainForm::OpenRegistryWindow);
    if (paths.ShowPresentations) post(&TMainForm::ShowPresentation);
    if (settings_->AutoLoadCurrency && catalogOpen_ && RatesOutdated()) post(&TMainForm::AskCurrencyRates);
    post(&TMainForm::ShowDayMessage);
    if (context_.Banners) context_.Banners->SetEnabled(true);
    UpdateMenuItems();
}

bool TMainForm::FollowCatalogChange() {
    // Nothing is done while the catalog is closed, the program is shutting down, there is no data
    // module or a modal dialog is open, so a running dialog keeps the catalog it started with.
    if (!catalogOpen_ || shutDown_ || !HasDM() || QApplication::activeModalWidget()) return false;
    TDM& dm = DM();
    if (!dm.CatalogChanged()) return false;
    const QString dir = dm.CatalogDir();
    const TCatalogVersion found = ReadCatalogVersion(dir);
    // A version that was refused before is not tried or reported again until the file changes once
    // more.
    if (refusedCatalog_ && *refusedCatalog_ == found) return false;
    // The new file is tried first on a module of its own: one that does not open (a copy still
    // being written, a damaged file) leaves the program on the catalog it has.
    QStringList faults;
    {
        // The probe's messages are collected instead of shown. When OpenCatalogTables reports a
        // positive count, the collected messages become the faults. A thrown TqxfError adds its
        // own text after them.
        TQuietMessages quiet;
        const ScopedThreadMessageHandler handler(quiet);
        TDM probe;
        try {
            probe.ConnectCatalog(dir);
            if (probe.OpenCatalogTables() > 0) faults = quiet.Shown;
        } catch (const TqxfError& e) {
            faults = quiet.Shown;
            faults << e.message();
        }
    }
    if (!faults.isEmpty()) {
        // The refused version is remembered, and the user gets one message with the collected
        // faults as its detail.
        refusedCatalog_ = found;
        ShowErrorDetail(QStringLiteral("Каталог изменен на другом рабочем месте, но не открывается. Программа "
                                       "работает с прежним каталогом."),
                        faults.join(QLatin1Char('\n')));
        return false;
    }
    // The module in use is only reopened after the probe succeeded. An exception from
    // ReopenCatalog leaves this method for the guarded command that called it.
    refusedCatalog_.reset();
    {
        WaitCursorGuard wait;
        ReopenCatalog();
    }
    SetStatusText(0, QStringLiteral("Каталог обновлен на другом рабочем месте"));
    ShowInfo(
        QStringLiteral("Каталог обновлен на другом рабочем месте и открыт заново.\r\nПозиции открытых заказов "
                       "сохраняют прежние цены, пока заказ не пересчитан."));
    return true;
}

void TMainForm::Shutdown() {
    // Runs once: a second call, from the destructor after closing, returns here.
    if (shutDown_) return;
    shutDown_ = true;
    // Child windows destroyed during teardown no longer call childActivated through the area's
    // signal.
    disconnect(mdi_, &QMdiArea::subWindowActivated, this, nullptr);
    if (HasDM()) DM().Close();
    if (!settings_) return;
    settings_->MainWinState = WindowStateOf(*this);
    // The normal geometry is stored, not the maximized one, so the next start restores the normal
    // rectangle and then the saved state.
    if (const QRect normal = normalGeometry(); normal.isValid()) settings_->MainWinRect = normal;
    ShutdownSettings(*settings_);  // a run without its INI file never creates one
}

void RunGuarded(const std::function<void()>& command) {
    // Only TqxfError and std::exception are caught and shown. Anything else thrown leaves the
    // call.
    try {
        command();
    } catch (const TqxfError& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

void TMainForm::post(void (TMainForm::*command)()) {
    // Commands queue up in order. Only one queued call of runDeferred exists at a time, and none
    // is queued while a command runs, because the running one queues the next when it ends. Four
    // posts at start-up therefore give one queued call and three waiting commands.
    deferred_.push_back(command);
    if (deferredPosted_ || deferredRunning_) return;
    deferredPosted_ = true;
    QMetaObject::invokeMethod(this, &TMainForm::runDeferred, Qt::QueuedConnection);
}

void TMainForm::runDeferred() {
    deferredPosted_ = false;
    // Returns when the queue is empty or a command is still running, for example inside the nested
    // loop of its modal dialog; the running command queues the next when it ends.
    if (deferred_.empty() || deferredRunning_) return;
    const auto command = deferred_.front();
    deferred_.pop_front();
    deferredRunning_ = true;
    // deferredRunning_ stays set for the whole command. post and rereadCatalogWhenIdle use it to
    // wait until the command has finished.
    RunGuarded([this, command] { (this->*command)(); });
    deferredRunning_ = false;
    // The next command is queued rather than run here, so the event loop turns between two
    // commands.
    if (!deferred_.empty()) {
        deferredPosted_ = true;
        QMetaObject::invokeMethod(this, &TMainForm::runDeferred, Qt::QueuedConnection);
    }
}

// --- Deferred commands ---

void TMainForm::OpenRegistryWindow() {
    const TChildWindowFactory* factory = FindChildWindow(TChildKind::Registry);
    // Without a registry window factory nothing opens.
    if (!factory || !factory->CreateNew) return;
    WaitCursorGuard wait;
    if (TMdiChildForm* window = factory->CreateNew(*this, nullptr)) AddChild(window);
}

void TMainForm::ShowPresentation() {
    TPresentationDUVDlg dialog(this);
    dialog.Execute();
}

void TMainForm::AskCurrencyRates() {
    // Today's date is written only when the rates dialog returned true and automatic loading is
    // on.
    if (RunDialogCommand(QStringLiteral("CurrencyItem")) && Setup().AutoLoadCurrency) WriteRateDate(Today());
}

void TMainForm::ShowDayMessage() {
    // An empty day's message opens no form.
    if (!context_.Banners || context_.Banners->MessageText().isEmpty()) return;
    TMessageOnOpenForm form(this);
    form.Execute(context_.Banners->MessageText());
}

// --- Commands ---

bool TMainForm::RunDialogCommand(const QString& actionName) {
    const DialogCommand* command = FindDialogCommand(actionName);
    // Without a registered command, or with an empty one, the result is false and no dialog opens.
    if (!command || !*command) return false;
    // A catalog changed elsewhere is taken up before the dialog opens.
    FollowCatalogChange();
    const QAction* action = Action(actionName);
    // The dialog gets the menu text without its '&', or the bare action name when no action of
    // that name exists.
    return (*command)(*this, action ? menuText(action) : actionName);
}

void TMainForm::RegistryCommand() {
    // At most one registry window: an open one is brought forward, otherwise a new one is made
    // after the current slot has returned.
    if (TMdiChildForm* registry = FindChild(TChildKind::Registry))
        ActivateChild(registry);
    else
        post(&TMainForm::OpenRegistryWindow);
}

void TMainForm::NewCommand() {
    const TMdiChildForm* active = ActiveChild();
    // An active selection window makes "Новый" create a selection. Anything else, or no window,
    // makes an order.
    if (active && active->Kind() == TChildKind::Selection)
        NewSelection();
    else
        NewOrder();
}

void TMainForm::NewOrder() {
    newDocument(TChildKind::Order, nullptr);
}

void TMainForm::NewSelection() {
    const TChildWindowFactory* factory = FindChildWindow(TChildKind::Selection);
    if (!factory || !factory->CreateNew) return;
    TMdiChildForm* source = nullptr;
    TMdiChildForm* active = ActiveChild();
    // From a registry window with selected rows, and after the user agrees, the new selection is
    // based on that window. Otherwise it starts empty.
    if (active && active->Kind() == TChildKind::Registry && active->SelectedRowCount() > 0 &&
        AskConfirm(QStringLiteral("Создать выборку на основании выделенных заказов?")))
        source = active;
    newDocument(TChildKind::Selection, source);
}

void TMainForm::newDocument(TChildKind kind, TMdiChildForm* source) {
    const TChildWindowFactory* factory = FindChildWindow(kind);
    if (!factory || !factory->CreateNew) return;
    FollowCatalogChange();
    TMdiChildForm* window = nullptr;
    {
        // The wait cursor only covers creating and adding the window.
        WaitCursorGuard wait;
        window = factory->CreateNew(*this, source);
        if (window) AddChild(window);
    }
    // A new document starts with its properties dialog.
    if (window)
        QMetaObject::invokeMethod(
            window, [window] { window->RunCommand(TChildCommand::Properties); }, Qt::QueuedConnection);
}

void TMainForm::OpenFiles(int presetFilter) {
    const TMdiChildForm* active = ActiveChild();
    int filter = presetFilter;
    // A preset outside 1 to 3 chooses by the active window: 3 for a selection window, else 1. For
    // example, OpenFiles(0) with a selection window active opens the dialog on "Выборка" in
    // SelectionDir.
    if (filter < 1 || filter > 3) filter = active && active->Kind() == TChildKind::Selection ? 3 : 1;
    const QStringList files =
        ChooseFilesToOpen({QStringLiteral("Открыть..."), openFilters(), filter - 1, QStringLiteral("qfo370"),
                           filter == 3 ? Paths().SelectionDir : Paths().OrdersDir, QString()});
    // A cancelled dialog opens nothing and does not touch the catalog.
    if (files.isEmpty()) return;
    FollowCatalogChange();
    // Whatever the filter, a file opens as what its own header says (an earlier order format is
    // converted by the order window, which asks first); a file that cannot be read, as the filter
    // says (its window reports why).
    const TChildKind filtered =
        openFilters().indexOf(OpenOrderDlg().selectedNameFilter()) == 2 ? TChildKind::Selection : TChildKind::Order;
    WaitCursorGuard wait;
    for (const QString& file : files) {
        const std::optional<TDocumentKind> stamped = DocumentKindOfFile(file);
        // A file that DocumentKindOfFile cannot tell opens as the filter says. Otherwise a
        // selection stamp gives a selection window, and any other stamp an order window.
        const TChildKind kind = !stamped                               ? filtered
                                : *stamped == TDocumentKind::Selection ? TChildKind::Selection
                                                                       : TChildKind::Order;
        const TChildWindowFactory* factory = FindChildWindow(kind);
        // A kind without an Open factory is skipped, and the other files still open.
        if (!factory || !factory->Open) continue;
        if (TMdiChildForm* window = factory->Open(*this, file)) AddChild(window);
    }
}

bool TMainForm::SaveDocument(TMdiChildForm& window) {
    WaitCursorGuard wait;
    // Saves under the window's current file name.
    return window.SaveDocumentFile(window.FileName());
}

bool TMainForm::SaveDocumentAs(TMdiChildForm& window) {
    // Only order and selection windows can be saved under a new name; the registry cannot.
    if (window.Kind() != TChildKind::Order && window.Kind() != TChildKind::Selection) return false;
    // An untitled window proposes its default name, and a saved one its current file.
    const QString file =
        AskSaveFileName(window.Kind(), window.IsUntitled() ? window.DefaultFileName() : window.FileName());
    if (file.isEmpty()) return false;
    WaitCursorGuard wait;
    return window.SaveDocumentFile(file);
}

QString TMainForm::AskSaveFileName(TChildKind kind, const QString& proposedName) {
    QFileDialog& dialog = SaveOrderDlg();
    if (kind == TChildKind::Order) {
        dialog.setWindowTitle(QStringLiteral("Сохранить заказ..."));
        dialog.setDefaultSuffix(QStringLiteral("qfo370"));
        dialog.setNameFilters({QStringLiteral("Заказ (*.qfo370)"), QStringLiteral("Все файлы (*)")});
        dialog.setDirectory(Paths().OrdersDir);
    } else if (kind == TChildKind::Selection) {
        dialog.setWindowTitle(QStringLiteral("Сохранить выборку..."));
        dialog.setDefaultSuffix(QStringLiteral("qfs370"));
        dialog.setNameFilters({QStringLiteral("Выборка (*.qfs370)"), QStringLiteral("Все файлы (*)")});
        dialog.setDirectory(Paths().SelectionDir);
    } else {
        return QString();
    }
    // The first filter, the document's own type, is selected each time, whatever was chosen last.
    dialog.selectNameFilter(dialog.nameFilters().front());
    dialog.selectFile(proposedName);
    const QStringList files = RunFileDialog(dialog);
    // value(0) gives an empty name when the dialog was cancelled.
    return files.value(0);
}

QFileDialog& TMainForm::OpenOrderDlg() {
    // Made once and reused as a child of the form, so it keeps its state between uses.
    // ChooseFilesToOpen clears the parts of that state that belong to the last command.
    if (!openOrderDlg_) {
        openOrderDlg_ = new QFileDialog(this, QStringLiteral("Открыть..."));
        openOrderDlg_->setObjectName(QStringLiteral("OpenOrderDlg"));
        openOrderDlg_->setAcceptMode(QFileDialog::AcceptOpen);
        openOrderDlg_->setFileMode(QFileDialog::ExistingFiles);
        fitFileDialog(*openOrderDlg_);
    }
    return *openOrderDlg_;
}

QFileDialog& TMainForm::SaveOrderDlg() {
    // Made once and reused in the same way as the open dialog; AskSaveFileName sets its title,
    // filters and folder each time.
    if (!saveOrderDlg_) {
        saveOrderDlg_ = new QFileDialog(this, QStringLiteral("Сохранить..."));
        saveOrderDlg_->setObjectName(QStringLiteral("SaveOrderDlg"));
        saveOrderDlg_->setAcceptMode(QFileDialog::AcceptSave);
        saveOrderDlg_->setFileMode(QFileDialog::AnyFile);
        fitFileDialog(*saveOrderDlg_);
    }
    return *saveOrderDlg_;
}

QStringList TMainForm::ChooseFilesToOpen(const TOpenDialogSetup& setup) {
    QFileDialog& dialog = OpenOrderDlg();
    dialog.setWindowTitle(setup.Title);
    dialog.setDefaultSuffix(setup.DefaultSuffix);
    dialog.setNameFilters(setup.Filters);
    // An index outside the filter list falls back to the first filter.
    if (!setup.Filters.isEmpty()) dialog.selectNameFilter(setup.Filters.value(setup.Filter, setup.Filters.front()));
    QString folder = setup.Folder;
    // A folder remembered under the setup's key replaces the proposed one, but only while that
    // folder still exists.
    if (!setup.RememberedBy.isEmpty() && HasSetup()) {
        const QString remembered = Setup().FileDialogFolders.value(setup.RememberedBy);
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) folder = remembered;
    }
    dialog.setDirectory(folder);
    // The name typed or chosen last time belongs to that command, not to this one.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clear();
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->clear();
    const QStringList files = RunFileDialog(dialog);
    // The folder of the first chosen file is remembered under the key for the next use.
    if (!files.isEmpty() && !setup.RememberedBy.isEmpty() && HasSetup())
        Setup().FileDialogFolders.insert(setup.RememberedBy, QFileInfo(files.front()).absolutePath());
    return files;
}

void TMainForm::SetFileDialogRunner(FileDialogRunner runner) {
    fileDialogRunner_ = std::move(runner);
}

QStringList TMainForm::RunFileDialog(QFileDialog& dialog) {
    // With no runner the dialog is not shown and the result is empty.
    const QStringList files = fileDialogRunner_ ? fileDialogRunner_(dialog) : QStringList();
    // A name typed and taken with Enter before its completion list went leaves that list open over
    // the frame, where it keeps the keyboard from the window just opened: it goes with the dialog.
    for (const QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup() && completer->popup()->isVisible()) completer->popup()->hide();
    return files;
}

void TMainForm::SaveCommand() {
    TMdiChildForm* active = ActiveChild();
    // The registry window has nothing to save.
    if (!active || active->Kind() == TChildKind::Registry) return;
    // An untitled document goes through Save As, so the user names it first.
    if (active->IsUntitled())
        SaveDocumentAs(*active);
    else
        SaveDocument(*active);
}

void TMainForm::SaveAsCommand() {
    if (TMdiChildForm* active = ActiveChild()) SaveDocumentAs(*active);
}

void TMainForm::SaveAllCommand() {
    const QList<TMdiChildForm*> windows = Children();
    // Newest windows first. A cancelled Save As or a failed save does not stop the loop, and the
    // others are still saved.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        TMdiChildForm* window = *it;
        if (window->Kind() == TChildKind::Registry) continue;
        if (window->IsUntitled())
            SaveDocumentAs(*window);
        else
            SaveDocument(*window);
    }
}

void TMainForm::CloseCommand() {
    // close() lets the child refuse, for example to keep unsaved changes.
    if (QMdiSubWindow* sub = mdi_->currentSubWindow()) sub->close();
}

void TMainForm::CloseAllCommand() {
    closeChildren();
}

bool TMainForm::closeChildren() {
    // Windows close newest first, and the first refusal stops the rest and gives false. closeEvent
    // then keeps the frame open.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!(*it)->close()) return false;
    return true;
}

void TMainForm::routeCommand(TChildCommand command) {
    TMdiChildForm* active = ActiveChild();
    if (!active) return;
    // A catalog changed elsewhere is taken up before the child runs the command.
    FollowCatalogChange();
    active->RunCommand(command);
}

// --- Child windows ---

QMdiSubWindow* TMainForm::AddChild(TMdiChildForm* child) {
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    // Closing the sub-window destroys it together with the child form inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    child->ShowCaption();
    if (!child->windowIcon().isNull()) sub->setWindowIcon(child->windowIcon());
    if (child->Kind() == TChildKind::Order) {
        // Panels 2 and 3 belong to the order windows.
        connect(child, &QObject::destroyed, this, [this] {
            SetStatusText(2, QString());
            SetStatusText(3, QString());
        });
    }
    connect(sub, &QObject::destroyed, this, [this] {
        // Queued, so the commands are updated after the sub-window's destruction has finished and
        // not from inside it.
        QMetaObject::invokeMethod(
            this, [this] { UpdateMenuItems(); }, Qt::QueuedConnection);
    });
    // The first window takes the order-window state from the settings. Later ones open normal.
    if (mdi_->subWindowList().size() == 1)
        ApplyWindowState(*sub, Setup().OrderWinState);
    else
        sub->show();
    // The new window is made active, childActivated runs for it, and it is placed once it is shown
    // and has its frame.
    mdi_->setActiveSubWindow(sub);
    childActivated();
    placeChild(*sub, *child);
    return sub;
}

void TMainForm::placeChild(QMdiSubWindow& sub, const TMdiChildForm& child) {
    // A maximized or minimized window keeps its place and size. An area with no size yet gives
    // nothing to fit into.
    if (sub.isMaximized() || sub.isMinimized()) return;
    const QRect area = mdi_->viewport()->rect();
    if (area.isEmpty()) return;
    // The layout is activated first, so the sub-window's size includes its current frame and
    // title.
    if (sub.layout()) sub.layout()->activate();
    // The frame is the difference between sub-window and child. Example: sub 820×630 around a
    // child of 800×600 gives 20×30. An opening size of 900×700 then wants 920×730, and in a
    // 1000×650 area the window gets 920×650 and is moved inside the area.
    const QSize border = sub.size() - child.size();
    const QSize wanted = child.OpeningSize() + border;
    sub.resize(wanted.boundedTo(area.size()));
    sub.move(KeptInside(sub.geometry(), area).topLeft());
    // An area still growing (the frame being maximized) gives the window the rest of its size
    // later, and contents that grow make it larger, until the user sizes it.
    sub.setProperty(kWantedSize, wanted);
    sub.setProperty(kPlacedSize, sub.size());
}

void TMainForm::RefitChild(TMdiChildForm& child) {
    QMdiSubWindow* sub = child.SubWindow();
    // Refits only while the size is still the placed one, so a window the user has resized keeps
    // its size.
    if (sub && sub->size() == sub->property(kPlacedSize).toSize()) placeChild(*sub, child);
}

TMdiChildForm* TMainForm::ActiveChild() const {
    // currentSubWindow still answers while the frame is not the active application window, and
    // gives nullptr when no window is open.
    QMdiSubWindow* sub = mdi_ ? mdi_->currentSubWindow() : nullptr;
    return sub ? qobject_cast<TMdiChildForm*>(sub->widget()) : nullptr;
}

QList<TMdiChildForm*> TMainForm::Children() const {
    QList<TMdiChildForm*> children;
    if (!mdi_) return children;
    // Creation order; sub-windows whose widget is not a TMdiChildForm are left out.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<TMdiChildForm*>(sub->widget())) children << child;
    return children;
}

TMdiChildForm* TMainForm::FindChild(TChildKind kind) const {
    // The oldest window of the kind is returned when there are several.
    for (TMdiChildForm* child : Children())
        if (child->Kind() == kind) return child;
    return nullptr;
}

void TMainForm::ActivateChild(TMdiChildForm* child) {
    if (!child || !child->SubWindow()) return;
    QMdiSubWindow* sub = child->SubWindow();
    // A minimized window is restored before it is made active.
    if (sub->isMinimized()) sub->showNormal();
    mdi_->setActiveSubWindow(sub);
}

void TMainForm::childActivated() {
    // Does nothing once shutdown has started.
    if (shutDown_) return;
    TMdiChildForm* active = ActiveChild();
    mergeMenus(active);
    // The first panel's count belongs to the registry window: nothing of it stays behind others.
    if (!active || active->Kind() != TChildKind::Registry) SetStatusText(0, QString());
    // The child sets up its context, and UpdateMenuItems then lets it enable its own commands.
    if (active) active->ActivateContext();
    UpdateMenuItems();
}

void TMainForm::mergeMenus(TMdiChildForm* child) {
    // The menus of the previous child come off the menu bar before the new child's menus go in, so
    // no child's menus stay behind.
    for (QAction* action : std::as_const(mergedMenus_))
        menuBar()->removeAction(action);
    mergedMenus_.clear();
    if (!child) return;
    for (QMenu* menu : child->MergedMenus()) {
        // The child's menus go just before "Окно" and stay the child's own; only their menu
        // actions are added to the bar.
        menuBar()->insertAction(windowMenu_->menuAction(), menu->menuAction());
        mergedMenus_ << menu->menuAction();
    }
}

void TMainForm::fillWindowMenu() {
    // Made anew on every opening: the fixed items, then one checkable item per window in creation
    // order, with the current window checked.
    windowMenu_->clear();
    windowMenu_->addActions(windowMenuFixed_);
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty()) windowMenu_->addSeparator();
    auto* group = new QActionGroup(windowMenu_);
    int n = 0;
    for (QMdiSubWindow* sub : windows) {
        ++n;
        QString title = sub->windowTitle();
        // The "[*]" placeholder becomes "*" for a modified window and disappears otherwise.
        title.replace(QStringLiteral("[*]"), sub->isWindowModified() ? QStringLiteral("*") : QString());
        // The first nine get a digit mnemonic, so the first shows as "&1 <title>". Later ones show
        // the plain title.
        QAction* item = windowMenu_->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        item->setObjectName(QStringLiteral("WindowListItem%1").arg(n));
        item->setCheckable(true);
        item->setChecked(sub == mdi_->currentSubWindow());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
    }
}

void TMainForm::arrangeIcons() {
    // Minimized windows line up along the bottom edge from left to right in creation order. One
    // that would pass the right edge starts again at x 0 on the same line.
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > mdi_->viewport()->width()) x = 0;
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

// --- Command states ---

void TMainForm::UpdateMenuItems() {
    // After the destructor has deleted the MDI area there is nothing to update.
    if (!mdi_) return;
    const QList<TMdiChildForm*> children = Children();
    // Every name looked up here must belong to an action that the build methods made, because the
    // result is used without a null check.
    Action(QStringLiteral("CloseItem"))->setEnabled(!children.isEmpty());
    Action(QStringLiteral("CloseAllItem"))->setEnabled(!children.isEmpty());

    // Commands whose window or dialog is not part of this program stay visible and disabled.
    auto creates = [](TChildKind kind) {
        const TChildWindowFactory* factory = FindChildWindow(kind);
        return factory && factory->CreateNew;
    };
    auto opens = [](TChildKind kind) {
        const TChildWindowFactory* factory = FindChildWindow(kind);
        return factory && factory->Open;
    };
    // Documents, the registry and the settings need the catalog: without it they stay disabled.
    const bool catalog = catalogOpen_;
    // The registry command is enabled when a registry window can be made or one is already open,
    // and only with the catalog open.
    const bool registry = catalog && (creates(TChildKind::Registry) || FindChild(TChildKind::Registry));
    Action(QStringLiteral("OrderListItem"))->setEnabled(registry);
    Action(QStringLiteral("RegistryBtn"))->setEnabled(registry);
    Action(QStringLiteral("NewOrderItem"))->setEnabled(catalog && creates(TChildKind::Order));
    Action(QStringLiteral("NewOrderSelectionItem"))->setEnabled(catalog && creates(TChildKind::Selection));
    const bool canNew = catalog && (creates(TChildKind::Order) || creates(TChildKind::Selection));
    Action(QStringLiteral("NewItem"))->setEnabled(canNew);
    Action(QStringLiteral("NewShortcut"))->setEnabled(canNew);
    Action(QStringLiteral("NewBtn"))->setEnabled(canNew);
    const bool canOpen = catalog && (opens(TChildKind::Order) || opens(TChildKind::Selection));
    Action(QStringLiteral("OpenItem"))->setEnabled(canOpen);
    Action(QStringLiteral("OpenBtn"))->setEnabled(canOpen);
    for (const char* name : {"CurrencyItem", "FirmNameItem", "OptionsItem", "FTPItem", "CatalogItem", "PriceGrpItem",
                             "CatalogUpdateItem", "AboutItem", "PrinterSetup", "ReportDesignItem"}) {
        const QString actionName = QString::fromLatin1(name);
        const bool withoutCatalog =
            actionName == QLatin1String("AboutItem") || actionName == QLatin1String("PrinterSetup");
        // "О программе" and printer setup stay enabled without a catalog. Every dialog action also
        // needs its command to be registered.
        Action(actionName)->setEnabled((catalog || withoutCatalog) && FindDialogCommand(actionName) != nullptr);
    }

    // Every document and registry command is disabled first. The active child's UpdateCommands
    // then enables the ones that apply to it.
    for (const char* name : {"SaveItem", "SaveAsItem", "SaveAllItem", "SaveBtn", "PrintBtn", "PropBtn", "AddBtn",
                             "EditBtn", "DeleteBtn", "RegImportBtn", "RegOpenBtn", "RegDeleteBtn", "RegArchiveBtn"})
        Action(QString::fromLatin1(name))->setEnabled(false);
    TMdiChildForm* active = ActiveChild();
    if (active) {
        navigator_->SetTarget(active->NavigatorTarget());
        active->UpdateCommands();
    } else {
        // With no child window, the navigator has no target and neither small tool bar shows.
        navigator_->SetTarget(nullptr);
        HideDocToolBars();
    }

    // Report design, the catalog editor and the FTP setup are only visible in developer mode.
    const bool developer = Paths().DeveloperMode;
    Action(QStringLiteral("ReportDesignItem"))->setVisible(developer);
    Action(QStringLiteral("CatalogItem"))->setVisible(developer);
    Action(QStringLiteral("FTPItem"))->setVisible(developer);
    Action(QStringLiteral("DebugModeItem"))->setChecked(Setup().DebugMode);
}

void TMainForm::ShowOrderToolBar() {
    // Only one of the two small bands shows at a time.
    registryBar_->hide();
    orderBar_->show();
}

void TMainForm::ShowRegistryToolBar() {
    orderBar_->hide();
    registryBar_->show();
}

void TMainForm::HideDocToolBars() {
    orderBar_->hide();
    registryBar_->hide();
}

// --- Display ---

void TMainForm::SetStatusText(int panel, const QString& text) {
    // A panel number outside 0 to 3 is ignored.
    if (panel >= 0 && panel < 4 && panels_[static_cast<size_t>(panel)])
        panels_[static_cast<size_t>(panel)]->setText(text);
}

QString TMainForm::StatusText(int panel) const {
    // A panel number outside 0 to 3 gives an empty string.
    return panel >= 0 && panel < 4 ? panels_[static_cast<size_t>(panel)]->text() : QString();
}

void TMainForm::SetDocumentCurrency(const QString& currencyName) {
    // The document's currency name, with 4 decimals, becomes the format of every money text in the
    // program until it is changed again.
    Formats().CurrencyText = currencyName;
    Formats().CurrencyDecimals = 4;
}

void TMainForm::ShowBanner(const QString& file, const QString& link) {
    banner_->SetBanner(file, link);
}

QAction* TMainForm::Action(const QString& objectName) const {
    // The first descendant of the form with that object name, or nullptr when there is none.
    return findChild<QAction*>(objectName);
}

// --- Events ---

void TMainForm::closeEvent(QCloseEvent* event) {
    // When a child window refuses to close, the frame stays open. Closed is only emitted once
    // every child window has closed.
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A key that handleKey dealt with is consumed and reaches no widget.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        handleKey(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
        return true;
    // The child windows stay wholly inside an area that gets smaller (tool bars shown, the frame
    // made smaller).
    if (event->type() == QEvent::Resize && mdi_ && watched == mdi_->viewport()) {
        const QRect area = mdi_->viewport()->rect();
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (sub->isMaximized() || sub->isMinimized()) continue;
            const QSize wanted = sub->property(kWantedSize).toSize();
            // A window the user has not resized goes back toward the size it wanted. Example: it
            // wanted 920×730, and the area shrinks to 900×600, so it becomes 900×600. When the
            // area grows to 1000×800 its size still equals the placed size, so it returns to
            // 920×730.
            if (wanted.isValid() && sub->size() == sub->property(kPlacedSize).toSize()) {
                sub->resize(wanted.boundedTo(area.size()));
                sub->setProperty(kPlacedSize, sub->size());
            }
            // Every normal window, resized by the user or not, is moved back wholly inside the
            // area.
            if (!area.contains(sub->geometry())) sub->setGeometry(KeptInside(sub->geometry(), area));
        }
    }
    // The hiding of any dialog or top-level window other than the frame queues one returnFocus.
    // The flag keeps several windows hidden together down to a single call.
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && (type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet) &&
            !focusReturnPosted_) {
            focusReturnPosted_ = true;
            QMetaObject::invokeMethod(this, &TMainForm::returnFocus, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::handleKey(QWidget& target, const QKeyEvent& key) {
    // Keys on the numeric keypad count like the same keys on the main keyboard.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    QWidget* window = keyWindowOf(&target);
    // A window of its own (a dialog over the child windows) keeps Ctrl+Tab for its pages: the
    // child window behind it never changes.
    if ((key.key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) ||
        (key.key() == Qt::Key_Backtab && (modifiers & Qt::ControlModifier))) {
        // Inside the frame itself the key is left to the default handling, which steps through the
        // child windows.
        if (window == this) return false;
        turnPages(*window, &target, key.key() == Qt::Key_Tab ? 1 : -1);
        return true;
    }
    // Ctrl+F4 (and Ctrl+W) close the active child window from anywhere in the frame; inside the
    // child window its own close key has done so already.
    if ((key.key() == Qt::Key_F4 || key.key() == Qt::Key_W) && modifiers == Qt::ControlModifier && window == this &&
        !QApplication::activeModalWidget() && mdi_ && mdi_->currentSubWindow()) {
        RunGuarded([this] { CloseCommand(); });
        return true;
    }
    return false;
}

void TMainForm::returnFocus() {
    // The flag is cleared first, so a later hide can queue another return.
    focusReturnPosted_ = false;
    if (!isVisible() || isMinimized()) return;
    // While a modal dialog is still open, that dialog gets the activation back instead of the
    // frame.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->isActiveWindow()) modal->activateWindow();
        return;
    }
    const QWidget* active = QApplication::activeWindow();
    // Another visible top-level window of the program that is active keeps the keyboard.
    if (active && active != this && active->isVisible()) return;
    if (!isActiveWindow()) activateWindow();
    QWidget* target = lastFocus_;
    // A command that opened a child window leaves the keyboard in it, not where it began.
    if (TMdiChildForm* active = ActiveChild();
        active && target && mdi_->isAncestorOf(target) && !active->isAncestorOf(target))
        target = firstFocusOf(*active);
    // Only a widget that is still visible and still inside the frame gets the focus.
    if (target && target->isVisible() && target->window() == this) target->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Status tips go to panel 0 and are consumed, so the status bar's own temporary message is
        // not shown over the panels.
        SetStatusText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

}  // namespace qx
