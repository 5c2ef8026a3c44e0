#pragma once

#include "app_services.h"
#include "platform/data_dir.h"

#include <QObject>
#include <memory>

namespace yz::editor {
class PageFacet;
class SheetFacet;
class ObjectsFacet;
class TableFacet;
class RevisionFacet;
} // namespace yz::editor

namespace yz::catalog {
class CatalogController;
}
namespace yz::chapter {
class ChapterController;
}
namespace yz::royalty {
class RoyaltyWindowHost;
}
namespace yz::recovery {
class RecoveryService;
}
namespace yz::transfer {
class TransferCommands;
}
namespace yz::appearance {
class AppearanceCommands;
}
namespace yz::progress {
class WritingProgress;
}
namespace yz::publish {
class PublishCommands;
}
namespace yz::notes {
class NamesCommands;
class OutlineCommands;
class CardsCommands;
} // namespace yz::notes
namespace yz::focus {
class FocusMode;
class DarkRoom;
} // namespace yz::focus

namespace yz::app {

class MainWindow;
class CommonFileDialog;
class FileCommands;
class EditorCommands;
class HelpCommands;

// The five handles through which the program drives the editor; empty until
// the editor set-up.
struct FacetHandles {
    editor::PageFacet* page = nullptr;
    editor::SheetFacet* sheet = nullptr;
    editor::ObjectsFacet* objects = nullptr;
    editor::TableFacet* table = nullptr;
    editor::RevisionFacet* revision = nullptr;
};

// The one object that owns every window, timer and piece of state kept for
// the whole run.
class Application : public QObject {
    Q_OBJECT
public:
    Application(const QString& runDir, const AppServices& services, QObject* parent = nullptr);
    ~Application() override;

    // The main window's "created" steps: data folder, floating windows,
    // editor set-up, help file. Shows the main window maximised, then opens
    // the document the author was writing when the last run ended.
    void start();
    // A document to open at start instead of the last one (a file handed
    // over on the command line). Call before start().
    void setStartDocument(const QString& path) { m_startDocument = path; }
    // Opens a document file as "打开" does, without the dialog; it then
    // belongs to that file. False when it was not opened.
    bool openFile(const QString& path);
    // "新建": a new chapter in the catalog's selected volume, else an empty
    // page of no chapter; the document before is kept first.
    void newDocument();
    // The session ends without the author (SIGTERM at a logout or shutdown):
    // the text is saved where it belongs, asking nothing, and the program
    // ends as when its window closes. Should no file take the text, the
    // typing journal and the unclean-end mark stay for the next start's offer.
    void endWithoutAsking();

    const DataDir& dataDir() const { return m_dataDir; }
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    const FacetHandles& facets() const { return m_facets; }
    CommonFileDialog* fileDialog() const { return m_fileDialog; }
    FileCommands* fileCommands() const { return m_fileCommands; }
    EditorCommands* editorCommands() const { return m_editorCommands; }
    HelpCommands* helpCommands() const { return m_helpCommands; }
    chapter::ChapterController* chapter() const { return m_chapter; }
    catalog::CatalogController* catalog() const { return m_catalog; }
    royalty::RoyaltyWindowHost* royalty() const { return m_royalty; }
    recovery::RecoveryService* recovery() const { return m_recovery; }
    appearance::AppearanceCommands* appearance() const { return m_appearance; }
    transfer::TransferCommands* transfer() const { return m_transfer; }
    progress::WritingProgress* progress() const { return m_progress; }
    publish::PublishCommands* publish() const { return m_publish; }
    notes::NamesCommands* names() const { return m_names; }
    notes::OutlineCommands* outline() const { return m_outline; }
    notes::CardsCommands* cards() const { return m_cards; }
    focus::FocusMode* focusMode() const { return m_focus; }
    focus::DarkRoom* darkRoom() const { return m_darkRoom; }

Q_SIGNALS:
    // The main window has closed and the shut-down steps have run.
    void finished();

private:
    void loadFloatingWindows();
    void setUpEditor();
    // The main window and the catalog where the last run left them.
    void restoreWindowPlaces();
    void keepWindowPlaces();
    void openChapter(const QString& path);
    // At start, once the crash offer (if any) is dealt with: a draft of the
    // last run is offered, else the last chapter or file is opened again.
    void resumeLastDocument();
    // True when the last document was a draft (offered, opened or declined).
    bool offerRecentDraft();
    void connectAppearance();
    void connectAuthorsDay();
    // 大纲面板 and 大纲视图, once the catalog is there.
    void connectOutlines();
    void connectNotes();
    // 专注模式, 打字机滚动 and 小黑屋.
    void connectFocus();
    // "书/卷/章" of a chapter file or catalog folder below the books folder.
    QString bookKey(const QString& path) const;
    void shutDown(bool textKept);

    DataDir m_dataDir;
    AppServices m_services;
    std::unique_ptr<MainWindow> m_mainWindow;
    CommonFileDialog* m_fileDialog = nullptr;
    FileCommands* m_fileCommands = nullptr;
    EditorCommands* m_editorCommands = nullptr;
    HelpCommands* m_helpCommands = nullptr;
    chapter::ChapterController* m_chapter = nullptr;
    catalog::CatalogController* m_catalog = nullptr;
    royalty::RoyaltyWindowHost* m_royalty = nullptr;
    recovery::RecoveryService* m_recovery = nullptr;
    appearance::AppearanceCommands* m_appearance = nullptr;
    transfer::TransferCommands* m_transfer = nullptr;
    progress::WritingProgress* m_progress = nullptr;
    publish::PublishCommands* m_publish = nullptr;
    notes::NamesCommands* m_names = nullptr;
    notes::OutlineCommands* m_outline = nullptr;
    notes::CardsCommands* m_cards = nullptr;
    focus::FocusMode* m_focus = nullptr;
    focus::DarkRoom* m_darkRoom = nullptr;
    FacetHandles m_facets;
    QString m_startDocument;
    bool m_ended = false;
    bool m_endedFromOutside = false;
};

} // namespace yz::app
