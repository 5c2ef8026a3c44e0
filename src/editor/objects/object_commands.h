#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/objects/chart_data.h"
#include "editor/objects/temporary_copies.h"

#include <QHash>
#include <QSizeF>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace yz {
class Launcher;
} // namespace yz

namespace yz::editor {

class CopyWatcher;
class DocumentEditor;

// What the author does with an embedded file or a chart beyond moving it:
// embedding a file, opening it with its own program, saving it elsewhere,
// entering a chart's data. Questions and messages go through the editor's
// prompter and dialog runner; files are opened through the launcher.
class ObjectCommands {
public:
    explicit ObjectCommands(DocumentEditor* editor);
    ~ObjectCommands();

    // A new object of `kind` and size, a centimetre inside the top-left
    // margin corner of the page the author is looking at.
    static EwdObject placed(DocumentEditor* editor, int kind, QSizeF tenthsMm);

    // The application's launcher; the editor's own (the desktop's default
    // programs) until one is set.
    void setLauncher(Launcher* launcher);

    // Asks for a file and embeds it as a new object; false when nothing was
    // embedded (cancelled, or a message said why).
    bool insertEmbedded();
    // Asks for a new chart's data and adds it.
    bool insertChart();

    // A double click on object `index`; false when it is not one of ours.
    bool activate(int index);
    // The object's right-click menu, or nullptr when it has none.
    QMenu* createMenu(int index, QWidget* parent);

    // Writes a private copy of the embedded file and hands it to its program.
    bool openEmbedded(int index);
    // Saves the embedded file, byte for byte, where the author chooses.
    bool saveEmbeddedAs(int index);
    // Reopens the chart's dialog; OK changes the chart.
    bool editChart(int index);
    // Whether `bytes` more of embedded files and pictures still fit in the
    // document; when not, a message says so, naming the file.
    bool roomFor(qint64 bytes, const QString& name) const;
    // The copies handed to other programs, watched for their edits.
    CopyWatcher* copyWatcher() const { return m_watcher; }

private:
    std::optional<EwdObject> objectOfKind(int index, int kind) const;
    std::optional<ChartData> askChart(const ChartData& initial);
    bool open(const EwdObject& object);
    bool saveAs(const EwdObject& object);
    void warn(const QString& text) const;
    // A copy changed in its program: offers to take the edit back into the
    // document, as one step of the history.
    void takeBack(const QString& path, const QByteArray& bytes);

    DocumentEditor* m_editor;
    std::unique_ptr<Launcher> m_ownLauncher;
    Launcher* m_launcher;
    TemporaryCopies m_copies;
    CopyWatcher* m_watcher;
    QHash<QString, QString> m_copyNames; // copy path -> the object's stored name
    // Copy path -> the bytes the document holds for it (handed out, or last
    // taken back); the object is found again by them.
    QHash<QString, QByteArray> m_inDocument;
    bool m_asking = false;
};

} // namespace yz::editor
