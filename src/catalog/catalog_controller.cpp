/*
 * Owns the catalog's windows: an edge button on the main window, the catalog window, and a
 * recycle-bin window made when it is first asked for. It relays the catalog's signals outward and
 * answers model queries with empty values while no catalog window exists. When the catalog is
 * shown after being closed, the window is built again. An event filter watches the main window's
 * state changes and moves to hide or show the edge button and catalog, and watches the catalog's
 * Hide event to remember its last place. setKeptAway and restorePlace keep extra state that
 * showCatalog and place consult.
 */
#include "catalog_controller.h"

#include "catalog/catalog_commands.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/placement.h"
#include "catalog/recycle_window.h"
#include "platform/data_dir.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace yz::catalog {

CatalogController::CatalogController(const DataDir& dataDir, Prompter* prompter,
                                     std::function<int()> editorWidth, QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_folder(dataDir.books()), m_prompter(prompter), m_editorWidth(std::move(editorWidth)),
      m_mainWindow(mainWindow) {
    m_edge = new EdgeButtonWindow(mainWindow);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A missing primary screen is read as height 0.
    const int screenHeight = screen ? screen->geometry().height() : 0;
    m_edge->move(Placement::kEdgeHiddenLeft, 0);
    m_edge->setTop(Placement::edgeTop(screenHeight));
    m_edge->show();
    connect(m_edge, &EdgeButtonWindow::clicked, this, &CatalogController::edgeClicked);

    // Built at start-up, so the tree is loaded from disk before the first query.
    createCatalogWindow();

    if (mainWindow)
        mainWindow->installEventFilter(this);
}

CatalogController::~CatalogController() {
    shutdown();
}

bool CatalogController::isLoaded() const {
    // m_window is cleared when the window is destroyed, so this turns false after the author
    // closes the catalog.
    return m_window;
}
int CatalogController::currentItem() const {
    // While no window exists, each query answers as for an empty tree: -1 for the current item,
    // depth 0, empty text.
    return m_window ? m_window->model().currentItem() : -1;
}
int CatalogController::depth(int index) const {
    return m_window ? m_window->model().depth(index) : 0;
}
QString CatalogController::itemText(int index) const {
    return m_window ? m_window->model().itemText(index) : QString();
}
int CatalogController::parentIndex(int index) const {
    return m_window ? m_window->model().parentIndex(index) : -1;
}

void CatalogController::createCatalogWindow() {
    // No parent: the catalog has a taskbar entry of its own.
    auto* window = new CatalogWindow(m_folder, *m_prompter, m_counters);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(Placement::kCatalogLeft, Placement::kCatalogTop);
    // The width follows the editor's width at this moment; with no width function it is computed
    // from 0.
    window->setFixedWidth(Placement::catalogWidth(m_editorWidth ? m_editorWidth() : 0));
    window->load();
    window->installEventFilter(this);
    // A new window takes the computed width, so a width restored earlier is no longer kept.
    m_keepRestoredWidth = false;
    // aboutToActivateChapter is always emitted just before chapterActivated for the same
    // selection.
    connect(window, &CatalogWindow::chapterSelected, this, [this](const QString& path) {
        Q_EMIT aboutToActivateChapter();
        Q_EMIT chapterActivated(path);
    });
    connect(window, &CatalogWindow::renamed, this, &CatalogController::itemRenamed);
    connect(window, &CatalogWindow::entryRenamed, this, &CatalogController::entryRenamed);
    connect(window, &CatalogWindow::entryRemoved, this, &CatalogController::entryRemoved);
    connect(window, &CatalogWindow::hideRequested, this, &CatalogController::hideCatalog);
    connect(window, &CatalogWindow::recycleBinRequested, this, &CatalogController::showRecycleBin);
    connect(window, &QObject::destroyed, this, [this] {
        // From here on the tree is gone, even while the window's children
        // are still being torn down.
        m_window = nullptr;
        // Closing the catalog brings the edge button back, so the catalog can be reopened.
        if (m_edge)
            m_edge->show();
    });
    m_window = window;
}

void CatalogController::showCatalog() {
    // A closed window is rebuilt from disk. A hidden one gets a fresh width unless restorePlace
    // has just set one; std::exchange clears that flag so it covers only one showing.
    if (!m_window)
        createCatalogWindow();
    // Two thirds of the editor as it is now, whichever way the catalog comes
    // back: the editor may have changed size since start-up created it.
    else if (!m_window->isVisible() && !std::exchange(m_keepRestoredWidth, false))
        m_window->setFixedWidth(Placement::catalogWidth(m_editorWidth ? m_editorWidth() : 0));
    // showNormal comes first, since show alone leaves a minimised window minimised.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

RecycleWindow* CatalogController::recycleWindow() const {
    return m_recycle;
}

void CatalogController::showRecycleBin() {
    if (!m_recycle) {
        // The hint names the book and volume around the current item: a chapter climbs to its
        // volume, and a volume records its name and climbs to its book.
        auto hint = [this] {
            RecycleRestore::Hint hint;
            if (!m_window)
                return hint;
            const CatalogModel& model = m_window->model();
            int item = model.currentItem();
            if (model.depth(item) == 3)
                item = model.parentIndex(item);
            if (model.depth(item) == 2) {
                hint.volume = model.itemText(item);
                item = model.parentIndex(item);
            }
            hint.book = model.itemText(item);
            return hint;
        };
        // Parented to the main window, so it stays above it, as 备份浏览 does.
        m_recycle = new RecycleWindow(m_folder, *m_prompter, hint, m_mainWindow);
        m_recycle->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_recycle, &RecycleWindow::restored, this, &CatalogController::entryRestored);
    } else {
        // An open recycle window is reloaded so it shows what was removed since it was last shown.
        m_recycle->reload();
    }
    // The catalog stays on top of every window; opened beside it, 回收站
    // must too, or it opens hidden behind the tree it was asked from.
    const bool overCatalog = m_window && m_window->isVisible();
    // The flag is changed only when it differs, since changing window flags in Qt hides a shown
    // window.
    if (m_recycle->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != overCatalog)
        m_recycle->setWindowFlag(Qt::WindowStaysOnTopHint, overCatalog);
    if (m_recycle->isMinimized())
        m_recycle->showNormal();
    m_recycle->show();
    m_recycle->raise();
    m_recycle->activateWindow();
}

void CatalogController::entryRestored(const QString& path) {
    // A closed catalog is loaded from disk when it is shown next.
    if (m_window)
        m_window->reloadShowing(path);
    // entryReturned is emitted whether or not the catalog is open.
    Q_EMIT entryReturned(path);
}

void CatalogController::entriesChanged(const QString& shown) {
    // A closed catalog is loaded from disk when it is shown next.
    if (m_window)
        m_window->reloadShowing(shown);
}

void CatalogController::entryMoved(const QString& oldPath, const QString& newPath) {
    Q_EMIT entryRenamed(oldPath, newPath);
    // Listeners hear of the rename before the tree reloads to show the new path.
    entriesChanged(newPath);
}

void CatalogController::hideCatalog() {
    if (m_edge)
        m_edge->show();
    if (m_window)
        m_window->hide();
}

void CatalogController::edgeClicked() {
    showCatalog();
    if (m_edge)
        m_edge->hide();
}

void CatalogController::mainWindowStateChanged(Qt::WindowStates state) {
    // Minimising takes the catalog and the edge button away. Any other state, and every move,
    // brings back only the edge button, and not while the catalog is kept away.
    if (state & Qt::WindowMinimized) {
        if (m_edge)
            m_edge->hide();
        if (m_window)
            m_window->hide();
    } else if (m_edge && !m_keptAway) {
        m_edge->show();
    }
}

void CatalogController::setKeptAway(bool away) {
    // Repeated calls do nothing, so m_catalogWasShown is not overwritten by an already hidden
    // catalog.
    if (away == m_keptAway)
        return;
    m_keptAway = away;
    if (away) {
        m_catalogWasShown = m_window && m_window->isVisible();
        if (m_window)
            m_window->hide();
        if (m_edge)
            m_edge->hide();
        return;
    }
    // Coming back replays the main window's state so the edge button follows it; the catalog
    // reappears only if it was visible and the main window is not minimised.
    mainWindowStateChanged(m_mainWindow ? m_mainWindow->windowState() : Qt::WindowNoState);
    if (m_catalogWasShown && m_window && !(m_mainWindow && m_mainWindow->isMinimized()))
        m_window->show();
}

bool CatalogController::addChapterToSelectedVolume() {
    if (!m_window)
        return false;
    CatalogModel& model = m_window->model();
    const int depth = model.depth(model.currentItem());
    // Only a volume or chapter selection can take a new chapter. True means the add was attempted,
    // even if the disk refused it.
    if (depth != 2 && depth != 3)
        return false;
    const int added = m_window->commands().addChapter();
    if (added >= 0)
        model.setCurrentItem(added);
    return true;
}

void CatalogController::restorePlace(const QRect& place) {
    // Stored even without a window, so place() still reports it.
    m_lastPlace = place;
    if (!m_window)
        return;
    m_window->move(place.topLeft());
    m_window->setFixedWidth(place.width());
    // Keeps the next showCatalog from replacing this width with one based on the editor.
    m_keepRestoredWidth = true;
}

std::optional<QRect> CatalogController::place() const {
    // A visible catalog reports its live geometry; otherwise the result is the place saved on hide
    // or restore, or nothing.
    if (m_window && m_window->isVisible())
        return QRect(m_window->pos(), m_window->size());
    return m_lastPlace;
}

bool CatalogController::eventFilter(QObject* watched, QEvent* event) {
    // Hidden, minimised away or closed: where the author last had it.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_lastPlace = QRect(m_window->pos(), m_window->size());
    if (watched == m_mainWindow &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Move))
        mainWindowStateChanged(m_mainWindow->windowState());
    // The filter never consumes an event.
    return QObject::eventFilter(watched, event);
}

void CatalogController::shutdown() {
    // The recycle window goes first, then the catalog, whose destroyed handler still uses m_edge,
    // and the edge button last; windows already closed leave null guarded pointers, which delete
    // ignores.
    delete m_recycle.data();
    delete m_window.data();
    delete m_edge.data();
}

} // namespace yz::catalog
