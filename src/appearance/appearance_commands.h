#pragma once

#include "skin_pack_installer.h"

#include <QList>
#include <QObject>
#include <optional>

namespace yz {
class DataDir;
}
namespace yz::editor {
class DocumentEditor;
class PageFacet;
} // namespace yz::editor

namespace yz::appearance {

class PictureBox;

// The page's looks: the eight colours, the paper size, the five skins and
// their download, a picture of the author's choosing, the zoom window. All
// of it goes to the editor's current document through the page facet and
// the zoom; nothing is kept here.
class AppearanceCommands : public QObject {
    Q_OBJECT
public:
    // The hidden picture boxes become children of `window`, which also owns
    // the progress and zoom windows.
    AppearanceCommands(const DataDir& dir, editor::DocumentEditor* editor, editor::PageFacet* page,
                       QWidget* window, QObject* parent);

    void setColour(int index); // index into BackgroundColours::all()
    void setPaperType();       // "置纸型"
    void applySkin(int index); // index into SkinPack::skins(); the built-in picture when its file is unusable
    bool setBackgroundPicture(const QString& path);

    // Fetches the five skins behind a modal progress window that names the
    // picture on its way and can be cancelled, then writes them. Nothing
    // changes when cancelled (nullopt).
    std::optional<SkinPackInstaller::Report> downloadSkinPack();

    void showZoomWindow();

    // The filter of the background picture's file dialog.
    static QString pictureFilter();

Q_SIGNALS:
    // A short line for the status bar about what the download did.
    void notice(const QString& text);

private:
    const DataDir& m_dir;
    editor::DocumentEditor* m_editor;
    editor::PageFacet* m_page;
    QWidget* m_window;
    QList<PictureBox*> m_boxes;
};

} // namespace yz::appearance
