#include "application.h"

#include "appearance/appearance_commands.h"
#include "appearance/background_colours.h"
#include "appearance/skin_pack.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "chapter/chapter_controller.h"
#include "common_file_dialog.h"
#include "data_folder.h"
#include "editor/document_editor.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "editor_commands.h"
#include "file_commands.h"
#include "focus/dark_room.h"
#include "focus/focus_mode.h"
#include "ftpd/embedded_program.h"
#include "help_commands.h"
#include "main_menu.h"
#include "main_window.h"
#include "notes/cards/cards_commands.h"
#include "notes/names/names_commands.h"
#include "notes/outline/outline_commands.h"
#include "notes/outline/outline_panel.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "progress/writing_progress.h"
#include "progress/writing_tracker.h"
#include "publish/book_replace_undo.h"
#include "publish/publish_commands.h"
#include "recovery/recovery_service.h"
#include "recovery/recovery_window.h"
#include "royalty/royalty_window.h"
#include "royalty/royalty_window_host.h"
#include "transfer/transfer_commands.h"
#include "window_places.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace yz::app {

Application::Application(const QString& runDir, const AppServices& services, QObject* parent)
    : QObject(parent), m_dataDir(runDir), m_services(services) {
    m_mainWindow = std::make_unique<MainWindow>(services.prompter);
    MainWindow* window = m_mainWindow.get();
    MainMenu* menu = window->menu();
    editor::DocumentEditor* editor = window->editor();
    editor->setLauncher(services.launcher);

    m_fileDialog = new CommonFileDialog(services.prompter, this);
    m_fileCommands = new FileCommands(editor, m_fileDialog, services.prompter, this);
    m_editorCommands = new EditorCommands(editor, services.prompter, menu, this);
    m_helpCommands = new HelpCommands(m_dataDir, services.launcher, services.prompter, menu, window, this);

    auto on = [this, menu](Command id, auto slot) { menu->on(id, this, slot); };
    FileCommands* files = m_fileCommands;
    on(Command::New, [this] { newDocument(); });
    on(Command::Open, [files] { files->open(); });
    on(Command::Save, [files] { files->save(); });
    on(Command::SaveAs, [files] { files->saveAs(); });
    on(Command::SetPassword, [files] { files->setPassword(); });
    on(Command::PageSetup, [files] { files->pageSetup(); });
    on(Command::PrintSetup, [files] { files->printSetup(); });
    on(Command::Print, [files] { files->print(); });
    on(Command::PrintPreview, [files] { files->printPreview(); });
    on(Command::WritePageImage, [files] { files->writePageImage(); });
    on(Command::Quit, [window] { window->close(); });
    on(Command::FullScreen, [window] { window->toggleFullScreen(); });

    m_chapter = new chapter::ChapterController(m_dataDir, editor, services.prompter, services.clock, this);
    m_chapter->setCaptionSink([window](const QString& caption) { window->setWindowTitle(caption); });
    m_chapter->setTimedSavingActions(menu->action(Command::TimedSaving),
                                     menu->action(Command::StopTimedSaving));
    chapter::ChapterController* chapter = m_chapter;
    on(Command::TimedSaving, [chapter] { chapter->startTimedSaving(); });
    on(Command::StopTimedSaving, [chapter] { chapter->stopTimedSaving(); });
    on(Command::ManualSave, [chapter] { chapter->manualSave(); });
    // What fails to be saved stays in view in a field of its own: a box would
    // take the focus from the editor, and its focus loss would write another
    // copy that fails; a passing message would be wiped by any menu's tip.
    auto* saveState = new QLabel(window);
    saveState->setObjectName(QStringLiteral("保存状态标签"));
    saveState->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    saveState->hide();
    window->statusBar()->addPermanentWidget(saveState, 1);
    connect(m_chapter, &chapter::ChapterController::saveStateChanged, saveState,
            [saveState](const QString& text) {
                saveState->setText(text);
                saveState->setToolTip(text);
                saveState->setVisible(!text.isEmpty());
            });
    m_fileCommands->setChapterSave([chapter](QString* error) { return chapter->saveChapterNow(error); });
    m_fileCommands->setReplaceGuard([chapter] { return chapter->beforeDocumentReplaced(); });
    // "另存为" over a chapter file of the catalog replaces that chapter's
    // text: kept first, like the chapters a replace across a book rewrites.
    m_fileCommands->setOverwriteGuard([this, editor](const QString& path) {
        const QString target = QFileInfo(path).absoluteFilePath();
        if (!target.startsWith(QFileInfo(m_dataDir.books()).absoluteFilePath() + QLatin1Char('/')) ||
            target == QFileInfo(editor->documentPath()).absoluteFilePath())
            return true;
        QByteArray bytes;
        QString error;
        if (AtomicFile::read(target, &bytes, &error) &&
            !publish::BookReplaceUndo::keepCopy(m_dataDir.backups(), target, bytes, m_services.clock->now(),
                                                &error)
                 .isEmpty()) {
            qCInfo(lcSave).noquote() << "另存为写在章节文件上，原来的文字已留替换前副本" << target;
            return true;
        }
        MessageRequest box;
        box.text = QStringLiteral("没能先给“%1”留副本（%2），没有另存。")
                       .arg(QFileInfo(target).completeBaseName(), error);
        box.icon = MessageIcon::Warning;
        m_services.prompter->message(box);
        return false;
    });
    // A document opened with "打开" belongs to its file from now on.
    connect(m_fileCommands, &FileCommands::documentOpened, m_chapter,
            [chapter, editor] { chapter->fileOpenFinished(editor->documentPath()); });

    // Getting text back: the browser, the offer after a crash, and old timed
    // copies trimmed right after each new one.
    m_recovery = new recovery::RecoveryService(m_dataDir, services.clock, services.prompter, editor,
                                               m_chapter, window, this);
    recovery::RecoveryService* recovery = m_recovery;
    on(Command::BackupBrowser, [recovery] { recovery->showBrowser(); });
    on(Command::TimedSaving, [recovery] { recovery->pruneOldCopies(); });
    connect(m_chapter->backupTimer(), &QTimer::timeout, m_recovery,
            &recovery::RecoveryService::pruneOldCopies);

    m_royalty = new royalty::RoyaltyWindowHost(services.prompter, services.launcher, window, this);
    royalty::RoyaltyWindowHost* royalty = m_royalty;
    on(Command::RoyaltyTool, [royalty] { royalty->showOrRaise(); });
    on(Command::ShowCatalog, [this] {
        if (m_catalog)
            m_catalog->showCatalog();
    });

    // A finished transfer names the current sheet after what it did, until
    // the next status refresh gives the sheet its word count back.
    m_transfer = new transfer::TransferCommands(
        m_dataDir, services.prompter,
        [editor](const QString& name) {
            editor::SheetFacet* sheets = editor->sheetFacet();
            sheets->renameSheet(sheets->currentSheetName(), name);
        },
        window, this);
    transfer::TransferCommands* transfers = m_transfer;
    on(Command::CloudUpload, [transfers] { transfers->cloudUpload(); });
    on(Command::CloudDownload, [transfers] { transfers->cloudDownload(); });
    on(Command::StartLocalServer, [transfers] { transfers->startLocalServer(); });
    on(Command::LocalUpload, [transfers] { transfers->localUpload(); });
    on(Command::LocalDownload, [transfers] { transfers->localDownload(); });
    on(Command::CloudSettings, [transfers] { transfers->showCloudSettings(); });

    connectAppearance();
    connectAuthorsDay();
    connectNotes();
    connectFocus();

    // 小黑屋 asks first; should the author then cancel the save question,
    // the sitting goes on as if nothing was asked.
    focus::DarkRoom* room = m_darkRoom;
    window->setCloseGuard([files, room] {
        if (!room->mayClose())
            return false;
        if (files->confirmClose())
            return true;
        room->closeCancelled();
        return false;
    });
    connect(window, &MainWindow::closing, this, [this] { shutDown(true); });
}

Application::~Application() = default;

void Application::start() {
    MainMenu* menu = m_mainWindow->menu();
    menu->action(Command::PersonalCentre)->setEnabled(false);

    DataFolder::Hooks hooks;
    // Like every step of the preparation, a failed write is tried again at the next start.
    hooks.writeServerProgram = [this] {
        ftpd::EmbeddedProgram::install(m_dataDir.ftpServerProgram(),
                                       &transfer::TransferCommands::isProgramFileRunning);
    };
    hooks.downloadSkinPack = [this] { m_appearance->downloadSkinPack(); };
    DataFolder::prepare(m_dataDir, *m_services.connectivity, hooks);
    // Before the editor is shown: its first refresh writes copies over the
    // ones that may hold what a crash left unsaved.
    m_recovery->scanAtStart();
    loadFloatingWindows();
    setUpEditor();

    menu->action(Command::AutoSaved)->setEnabled(false);
    DataFolder::writeHelpFileIfMissing(m_dataDir);
    m_recovery->offerAtStart();
    // A copy chosen in the crash offer may go into the very file the last
    // document was: that file opens once the offer is closed.
    if (recovery::RecoveryWindow* offer = m_recovery->recoveryWindow())
        connect(offer, &QObject::destroyed, this, &Application::resumeLastDocument);
    else
        resumeLastDocument();
}

void Application::resumeLastDocument() {
    // Only into the untouched editor of the start: text typed meanwhile
    // (while the offer was open) stays, and finds a draft of its own.
    if (!m_chapter->isUntouched())
        return;
    if (!m_startDocument.isEmpty()) {
        openFile(std::exchange(m_startDocument, QString()));
        return;
    }
    if (offerRecentDraft())
        return;
    const chapter::LastDocument& last = m_chapter->previousDocument();
    const QString path = last.fullPath(m_dataDir);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return; // gone since: the author picks in the catalog
    switch (last.kind) {
    case chapter::LastDocument::Kind::Chapter:
        qCInfo(lcStart).noquote() << "打开上次写的章节" << path;
        openChapter(path);
        break;
    case chapter::LastDocument::Kind::File:
        qCInfo(lcStart).noquote() << "打开上次写的文档" << path;
        openFile(path);
        break;
    case chapter::LastDocument::Kind::Draft:
    case chapter::LastDocument::Kind::None:
        break;
    }
}

bool Application::offerRecentDraft() {
    // The draft the author was writing in when the last run ended; drafts
    // left for a chapter since are kept and listed in "备份浏览", not asked about.
    const chapter::LastDocument& last = m_chapter->previousDocument();
    if (last.kind != chapter::LastDocument::Kind::Draft)
        return false;
    const QFileInfo draft(last.path);
    if (!draft.isFile() || draft.size() == 0)
        return false;
    const Answer answer = m_services.prompter->ask(
        QStringLiteral("上次写的文字没有归入任何章节，保存在草稿“%1”中。\n现在打开它接着写吗？\n"
                       "（选“否”也不会删除它，以后可在“保存 › 备份浏览”中找到。）")
            .arg(draft.completeBaseName()),
        QStringLiteral("草稿"), MessageButtons::YesNo);
    if (answer != Answer::Yes)
        return true; // the author chose an empty page
    editor::DocumentEditor* editor = m_mainWindow->editor();
    if (!editor->openDocument(draft.absoluteFilePath(), QString(), false, true))
        return true;
    m_chapter->draftOpenFinished(draft.absoluteFilePath());
    return true;
}

bool Application::openFile(const QString& path) {
    editor::DocumentEditor* editor = m_mainWindow->editor();
    if (!m_chapter->beforeDocumentReplaced()) {
        MessageRequest request;
        request.text =
            QStringLiteral("当前文档的文字没能保存（原因见状态栏），为免丢失，暂不打开“%1”。").arg(path);
        request.icon = MessageIcon::Warning;
        m_services.prompter->message(request);
        return false;
    }
    if (!editor->openDocument(QFileInfo(path).absoluteFilePath(), QString(), false, true))
        return false;
    m_chapter->fileOpenFinished(editor->documentPath());
    return true;
}

void Application::loadFloatingWindows() {
    // The edge button appears at the left screen edge and the catalog window
    // is loaded hidden, its width taken from the editor's. The controller
    // follows the main window's minimise and restore itself.
    editor::DocumentEditor* editor = m_mainWindow->editor();
    m_catalog = new catalog::CatalogController(
        m_dataDir, m_services.prompter, [editor] { return editor->width(); }, m_mainWindow.get(), this);
    m_chapter->setCatalog(m_catalog);
    connect(m_catalog, &catalog::CatalogController::aboutToActivateChapter, m_chapter,
            &chapter::ChapterController::beforeChapterSwitch);
    connect(m_catalog, &catalog::CatalogController::chapterActivated, this, &Application::openChapter);
    // The document's own chapter follows the catalog's renames and deletions
    // first; then the working chapter's names follow the rename.
    connect(m_catalog, &catalog::CatalogController::entryRenamed, m_chapter,
            &chapter::ChapterController::entryRenamed);
    connect(m_catalog, &catalog::CatalogController::entryRemoved, m_chapter,
            &chapter::ChapterController::entryRemoved);
    connect(m_catalog, &catalog::CatalogController::entryReturned, m_chapter,
            &chapter::ChapterController::entryRestored);
    connect(m_recovery, &recovery::RecoveryService::recycleBinRequested, m_catalog,
            &catalog::CatalogController::showRecycleBin);
    connect(m_catalog, &catalog::CatalogController::entryRenamed, this,
            [](const QString& from, const QString& to) {
                qCInfo(lcCatalog).noquote() << "改名" << from << "→" << to;
            });
    connect(m_catalog, &catalog::CatalogController::entryRemoved, this,
            [](const QString& path) { qCInfo(lcCatalog).noquote() << "删除" << path; });
    connect(m_catalog, &catalog::CatalogController::itemRenamed, m_chapter,
            &chapter::ChapterController::onItemRenamed);
    // The 设定集 follows its book when the book is renamed or deleted.
    if (notes::CardsCommands* cards = m_cards) {
        connect(m_catalog, &catalog::CatalogController::entryRenamed, cards, [cards] { cards->follow(); });
        connect(m_catalog, &catalog::CatalogController::entryRemoved, cards, [cards] { cards->follow(); });
    }
    // The writing history follows a renamed chapter, volume or book.
    connect(m_catalog, &catalog::CatalogController::entryRenamed, this,
            [this](const QString& from, const QString& to) {
                m_progress->tracker()->entryRenamed(bookKey(from), bookKey(to));
            });
    connectOutlines();
}

void Application::connectOutlines() {
    MainWindow* window = m_mainWindow.get();
    MainMenu* menu = window->menu();
    chapter::ChapterController* chapter = m_chapter;
    catalog::CatalogController* catalog = m_catalog;
    notes::OutlineCommands::Host host;
    host.booksFolder = m_dataDir.books();
    host.prompter = m_services.prompter;
    host.window = window;
    host.currentBook = [catalog, chapter] {
        int item = catalog->isLoaded() ? catalog->currentItem() : -1;
        while (item >= 0 && catalog->depth(item) > 1)
            item = catalog->parentIndex(item);
        return item >= 0 ? catalog->itemText(item) : chapter->workingChapter().book();
    };
    m_outline = new notes::OutlineCommands(host, this);
    notes::OutlineCommands* outline = m_outline;
    menu->on(Command::OutlinePanel, this, [outline](bool shown) { outline->setPanelShown(shown); });
    connect(outline->panel()->toggleViewAction(), &QAction::toggled, menu->action(Command::OutlinePanel),
            &QAction::setChecked);
    menu->on(Command::OutlineView, this, [outline] { outline->showView(); });
    // Queued, so the outlines have followed the catalog's rename or deletion
    // before the panel takes up the document's new file.
    connect(chapter, &chapter::ChapterController::documentFileChanged, outline,
            &notes::OutlineCommands::documentFileChanged, Qt::QueuedConnection);
    outline->documentFileChanged(chapter->documentFile());
    connect(catalog, &catalog::CatalogController::entryRenamed, outline,
            &notes::OutlineCommands::entryRenamed);
    connect(catalog, &catalog::CatalogController::entryRemoved, outline,
            &notes::OutlineCommands::entryRemoved);
    connect(catalog, &catalog::CatalogController::entryReturned, outline,
            &notes::OutlineCommands::entryReturned);
    connect(outline, &notes::OutlineCommands::entriesChanged, catalog,
            &catalog::CatalogController::entriesChanged);
    connect(outline, &notes::OutlineCommands::chapterMoved, catalog, &catalog::CatalogController::entryMoved);
    // A chapter double-clicked in the 大纲视图 opens as one picked in the catalog.
    connect(outline, &notes::OutlineCommands::chapterOpenRequested, this,
            [this, chapter](const QString& path) {
                chapter->beforeChapterSwitch();
                openChapter(path);
            });
    connect(outline, &notes::OutlineCommands::notice, window,
            [window](const QString& text) { window->statusBar()->showMessage(text, 10000); });
}

QString Application::bookKey(const QString& path) const {
    const QString books = m_dataDir.books() + QLatin1Char('/');
    if (!path.startsWith(books))
        return {};
    QString key = path.mid(books.size());
    if (key.endsWith(QLatin1String(".ewd")))
        key.chop(4);
    return key;
}

void Application::connectAuthorsDay() {
    // The writing history, export, 一键排版, search across a book and the
    // sensitive-word check: their own folders; only the wiring is here.
    MainWindow* window = m_mainWindow.get();
    editor::DocumentEditor* editor = window->editor();
    chapter::ChapterController* chapter = m_chapter;
    auto openChapter = [chapter] { return chapter->owner().isOwned() ? chapter->owner().path() : QString(); };
    m_progress = new progress::WritingProgress(
        m_dataDir, editor, m_services.clock, [this, openChapter] { return bookKey(openChapter()); }, window,
        this);
    progress::WritingTracker* tracker = m_progress->tracker();

    publish::PublishCommands::Host host;
    host.booksFolder = m_dataDir.books();
    host.sensitiveWordsFile = m_dataDir.sensitiveWords();
    host.penNameFile = m_dataDir.inData(QStringLiteral("设置/笔名.txt"));
    host.prompter = m_services.prompter;
    host.launcher = m_services.launcher;
    host.editor = editor;
    host.window = window;
    host.currentBook = [chapter] { return chapter->workingChapter().book(); };
    host.openChapter = openChapter;
    host.beginToolEdit = [tracker] { tracker->beginToolEdit(); };
    host.endToolEdit = [tracker] { tracker->endToolEdit(); };
    host.backupFolder = m_dataDir.backups();
    host.replaceRecord = m_dataDir.replaceRecord();
    // A hit double-clicked in the search window opens as a chapter picked in
    // the catalog would: the current document goes into its own file first.
    host.openChapterFile = [this, chapter](const QString& path) {
        chapter->beforeChapterSwitch();
        this->openChapter(path);
        return QFileInfo(chapter->documentFile()).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
    };
    host.saveOpenChapter = [chapter, editor] {
        QString error;
        return chapter->saveChapterNow(&error).value_or(false) && !editor->isModified();
    };
    m_recovery->setToolEditHooks(host.beginToolEdit, host.endToolEdit);
    m_publish = new publish::PublishCommands(host, this);
    connect(m_publish, &publish::PublishCommands::notice, window,
            [window](const QString& text) { window->statusBar()->showMessage(text, 8000); });

    MainMenu* menu = window->menu();
    progress::WritingProgress* progress = m_progress;
    publish::PublishCommands* publish = m_publish;
    menu->on(Command::WritingStats, this, [progress] { progress->showStats(); });
    menu->on(Command::ExportBook, this, [publish] { publish->exportBook(); });
    menu->on(Command::Typeset, this, [publish] { publish->typeset(); });
    menu->on(Command::BookSearch, this, [publish] { publish->showBookSearch(); });
    menu->on(Command::SensitiveWords, this, [publish] { publish->checkSensitiveWords(); });

    // 随机取名; its "建为人物卡片" (NamesCommands::cardRequested) goes to the 设定集.
    m_names = new notes::NamesCommands(window, this);
    notes::NamesCommands* names = m_names;
    menu->on(Command::RandomNames, this, [names] { names->showRandomNames(); });
}

void Application::connectNotes() {
    // The 设定集: its own folder; only the wiring is here.
    MainWindow* window = m_mainWindow.get();
    chapter::ChapterController* chapter = m_chapter;
    notes::CardsCommands::Host host;
    host.booksFolder = m_dataDir.books();
    host.recycleBin = m_dataDir.recycleBin();
    host.settingsFile = m_dataDir.inData(QStringLiteral("设置/设定集.json"));
    host.prompter = m_services.prompter;
    host.editor = window->editor();
    host.window = window;
    host.currentBook = [chapter] { return chapter->workingChapter().book(); };
    host.openChapter = [chapter] { return chapter->owner().isOwned() ? chapter->owner().path() : QString(); };
    host.openChapterFile = [this, chapter](const QString& path) {
        chapter->beforeChapterSwitch();
        openChapter(path);
    };
    m_cards = new notes::CardsCommands(host, this);
    notes::CardsCommands* cards = m_cards;
    MainMenu* menu = window->menu();
    QAction* panel = menu->action(Command::CardsPanel);
    QAction* marks = menu->action(Command::NameMarks);
    marks->setChecked(cards->marksShown());
    menu->on(Command::CardsPanel, this, [cards, panel] { cards->setPanelShown(panel->isChecked()); });
    menu->on(Command::NameMarks, this, [cards, marks] { cards->setMarksShown(marks->isChecked()); });
    connect(cards, &notes::CardsCommands::panelShownChanged, panel, &QAction::setChecked);
    // 随机取名's "建为人物卡片" makes the card in this book's 设定集.
    connect(m_names, &notes::NamesCommands::cardRequested, cards, &notes::CardsCommands::createPersonCard);
}

void Application::connectFocus() {
    MainWindow* window = m_mainWindow.get();
    MainMenu* menu = window->menu();
    editor::DocumentEditor* editor = window->editor();
    focus::FocusMode::Host host;
    host.window = window;
    host.editor = editor;
    host.fillWindow = [window](bool fills) { window->setEditorFillsWindow(fills); };
    host.keepFloatingAway = [this](bool away) {
        if (m_catalog)
            m_catalog->setKeptAway(away);
    };
    host.pageColour = [editor] { return editor->pageFacet()->backgroundColor(); };
    host.settingsPath = m_dataDir.inData(QStringLiteral("设置/专注模式.ini"));
    m_focus = new focus::FocusMode(host, this);
    focus::FocusMode* focus = m_focus;

    focus::DarkRoom::Host room;
    room.focus = focus;
    room.prompter = m_services.prompter;
    room.clock = m_services.clock;
    room.tracker = m_progress->tracker();
    progress::WritingProgress* progress = m_progress;
    room.record = [progress](const progress::SittingRecord& record) { progress->recordSitting(record); };
    room.dialogParent = window;
    m_darkRoom = new focus::DarkRoom(room, this);
    focus::DarkRoom* dark = m_darkRoom;
    focus->setLeaveGuard([dark] { return dark->mayLeave(); });
    // The same figures as the status bar's, and the sitting's beneath.
    progress::WritingTracker* tracker = m_progress->tracker();
    focus->setCornerSource([tracker, dark] {
        QString text = progress::WritingProgress::fieldText(tracker->todayWritten(), tracker->goal());
        if (dark->isRunning())
            text += QLatin1Char('\n') + dark->statusLine();
        return text;
    });

    QAction* focusItem = menu->action(Command::FocusMode);
    QAction* typewriterItem = menu->action(Command::Typewriter);
    QAction* fullScreenItem = menu->action(Command::FullScreen);
    menu->on(Command::FocusMode, this, [focus, focusItem] {
        focus->toggle();
        focusItem->setChecked(focus->isActive());
    });
    menu->on(Command::DarkRoom, this, [dark] { dark->start(); });
    menu->on(Command::Typewriter, this,
             [focus, typewriterItem] { focus->setTypewriterOn(typewriterItem->isChecked()); });
    connect(focus, &focus::FocusMode::typewriterChanged, typewriterItem, &QAction::setChecked);
    typewriterItem->setChecked(focus->typewriterOn());
    // 全屏显示 would fight focus mode over the window's state.
    connect(focus, &focus::FocusMode::entered, this, [focusItem, fullScreenItem] {
        focusItem->setChecked(true);
        fullScreenItem->setEnabled(false);
    });
    connect(focus, &focus::FocusMode::left, this, [focusItem, fullScreenItem] {
        focusItem->setChecked(false);
        fullScreenItem->setEnabled(true);
    });
}

void Application::openChapter(const QString& path) {
    // The document went into its own chapter just before (or into a backup);
    // every save clears the modified flag, so a flag still set means its
    // text is on disk nowhere: it stays in the editor, with its own chapter.
    if (m_mainWindow->editor()->isModified()) {
        MessageRequest request;
        request.text = QStringLiteral("“%1”的文字没能保存（原因见状态栏），为免丢失，暂不打开“%2”。")
                           .arg(m_chapter->workingChapter().chapter(), QFileInfo(path).completeBaseName());
        request.icon = MessageIcon::Warning;
        m_services.prompter->message(request);
        m_chapter->chapterOpenFinished(path, false);
        return;
    }
    // A protected chapter asks for its password; Cancel or a wrong one leaves
    // the editor with the document it had, which stays with its own chapter.
    const bool opened = m_mainWindow->editor()->openDocument(path, QString(), false, true);
    m_chapter->chapterOpenFinished(path, opened);
}

void Application::connectAppearance() {
    MainWindow* window = m_mainWindow.get();
    MainMenu* menu = window->menu();
    editor::DocumentEditor* editor = window->editor();
    m_appearance = new appearance::AppearanceCommands(m_dataDir, editor, editor->pageFacet(), window, this);
    appearance::AppearanceCommands* looks = m_appearance;
    auto on = [this, menu](Command id, auto slot) { menu->on(id, this, slot); };

    // In the order of BackgroundColours::all() and SkinPack::skins().
    const Command colours[] = {Command::ColourWhite, Command::ColourBlack, Command::ColourRed,
                               Command::ColourGreen, Command::ColourBlue,  Command::ColourCyan,
                               Command::ColourGrey,  Command::ColourPurple};
    Q_ASSERT(std::size(colours) == size_t(appearance::BackgroundColours::all().size()));
    for (int i = 0; i < int(std::size(colours)); ++i)
        on(colours[i], [looks, i] { looks->setColour(i); });
    on(Command::PaperType, [looks] { looks->setPaperType(); });

    on(Command::LoadSkinPack, [looks] { looks->downloadSkinPack(); });
    const Command skins[] = {Command::SkinGreyBlue, Command::SkinClassical, Command::SkinPaleYellow,
                             Command::SkinParchment, Command::SkinDarkGrey};
    Q_ASSERT(std::size(skins) == size_t(appearance::SkinPack::skins().size()));
    for (int i = 0; i < int(std::size(skins)); ++i)
        on(skins[i], [looks, i] { looks->applySkin(i); });

    CommonFileDialog* dialog = m_fileDialog;
    on(Command::BackgroundPicture, [looks, dialog] {
        dialog->setKind(FileDialogRequest::Kind::Open);
        dialog->setFilter(appearance::AppearanceCommands::pictureFilter());
        dialog->setTitle(QStringLiteral("打开"));
        if (const auto chosen = dialog->show())
            looks->setBackgroundPicture(*chosen);
    });
    on(Command::ZoomWindow, [looks] { looks->showZoomWindow(); });
    connect(m_appearance, &appearance::AppearanceCommands::notice, window,
            [window](const QString& text) { window->statusBar()->showMessage(text, 10000); });
}

void Application::restoreWindowPlaces() {
    const WindowPlaces::Places places = WindowPlaces::read(m_dataDir);
    const QList<QRect> screens = WindowPlaces::screens();
    if (places.catalog && m_catalog)
        m_catalog->restorePlace(WindowPlaces::onScreen(*places.catalog, screens));
    MainWindow* window = m_mainWindow.get();
    if (!places.main) {
        window->showMaximized(); // the first start
        return;
    }
    window->setGeometry(WindowPlaces::onScreen(*places.main, screens));
    if (places.maximised)
        window->showMaximized();
    else
        window->showNormal();
}

void Application::keepWindowPlaces() {
    const MainWindow* window = m_mainWindow.get();
    WindowPlaces::Places places;
    // Maximised or full screen, the size it comes back to when restored.
    const QRect normal = window->normalGeometry();
    places.main = normal.isValid() ? normal : window->geometry();
    places.maximised = window->windowState().testFlag(Qt::WindowMaximized);
    if (m_catalog)
        places.catalog = m_catalog->place();
    QString error;
    if (!WindowPlaces::write(m_dataDir, places, &error))
        qCWarning(lcStart).noquote() << "没能记下窗口的位置：" << error;
}

void Application::newDocument() {
    // With a volume selected: a new chapter in it, as 加章 makes it, which
    // the editor then opens the way the catalog opens any chapter.
    if (m_catalog && m_catalog->addChapterToSelectedVolume()) {
        // The selection made the catalog the active window; the author
        // pressed the key to write.
        m_mainWindow->activateWindow();
        m_mainWindow->editor()->textView()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Else an empty page of no chapter, like the one of the start: what the
    // editor held goes into its own file first (text of no file into a
    // draft), and the new page's text finds a draft of its own once typed.
    if (!m_chapter->beforeDocumentReplaced()) {
        MessageRequest request;
        request.text = QStringLiteral("当前文档的文字没能保存（原因见状态栏），为免丢失，暂不新建。");
        request.icon = MessageIcon::Warning;
        m_services.prompter->message(request);
        return;
    }
    m_mainWindow->editor()->newDocument();
    m_chapter->looseTextLoaded();
}

void Application::setUpEditor() {
    editor::DocumentEditor* editor = m_mainWindow->editor();
    editor->setProgramName(QStringLiteral("砚舟"));
    editor->setPreviewText(QStringLiteral("我的预览文本Text"));
    // Where and as large as the author left it; maximised at the first start.
    restoreWindowPlaces();
    editor->setModified(false);
    m_facets.page = editor->pageFacet();
    m_facets.sheet = editor->sheetFacet();
    m_facets.objects = editor->objectsFacet();
    m_facets.table = editor->tableFacet();
    m_facets.revision = editor->revisionFacet();
    m_editorCommands->syncRevisionCheck();
}

void Application::endWithoutAsking() {
    if (m_ended)
        return;
    m_endedFromOutside = true;
    const bool kept = m_chapter->keepTextAtEnd();
    if (!kept)
        qCWarning(lcSave) << "结束时没有文件收下编辑器里的文字；即时记录留给下次启动找回";
    shutDown(kept);
}

void Application::shutDown(bool textKept) {
    if (std::exchange(m_ended, true))
        return;
    // Transfer workers end first (cancelled, two seconds at most); then the
    // tally and the closing copy, then the floating windows. Text that no
    // file took keeps its journal and the unclean-end mark for the next start.
    // A 小黑屋 sitting is written down as it stands, and focus mode gives the
    // window back its own place before that place is kept.
    m_darkRoom->shutdown(m_endedFromOutside);
    m_focus->leave();
    keepWindowPlaces();
    m_transfer->shutdown();
    m_progress->shutdown();
    if (m_outline)
        m_outline->shutdown();
    if (textKept)
        m_chapter->shutdown();
    if (m_catalog)
        m_catalog->shutdown();
    if (textKept)
        m_recovery->cleanEnd();
    Q_EMIT finished();
}

} // namespace yz::app
