#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QTextCursor;

namespace yz {
class Clock;
class Launcher;
class Prompter;
} // namespace yz

namespace yz::editor {

class PageFacet;
class SheetFacet;
class ObjectsFacet;
class TableFacet;
class RevisionFacet;
class EditorDocument;
class ObjectCommands;
class PageView;

// The document editor component: a paginated rich-text editor with
// worksheets, page header and footer, background, zoom, its own .ewd file
// format, its own dialogs and its own message boxes (captioned with the
// program name). It knows nothing of books, chapters or backups.
//
// Every modal question (message box, file dialog, password prompt) goes
// through the Prompter given to it.
class DocumentEditor : public QWidget {
    Q_OBJECT
public:
    explicit DocumentEditor(Prompter* prompter, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    // Caption of every message box the editor shows itself.
    void setProgramName(const QString& name);
    QString programName() const;
    // Sample text of the font dialog's preview.
    void setPreviewText(const QString& text);
    QString previewText() const;

    // --- files ---------------------------------------------------------
    // With an empty file name and showOpenDialog the editor asks for the file
    // in its own open dialog; with showPasswordDialog it asks for the password
    // of a protected file. On success the document path is the opened file and
    // the modified flag is false. On failure (cancel, unreadable, damaged,
    // wrong password) the current document stays as it was; failures other
    // than cancel are reported in the editor's own box. A 0-byte file opens as
    // an empty document.
    bool openDocument(const QString& fileName = QString(), const QString& password = QString(),
                      bool showOpenDialog = true, bool showPasswordDialog = true);
    // Replaces the document with an empty one of no file, not modified. What
    // the old one held is the caller's to have kept.
    void newDocument();
    // Writes the document; the path becomes the document path and the
    // modified flag is cleared. An empty path makes the editor ask for a name.
    // When errorOut is null a failure is reported in the editor's own box;
    // when it is given, the editor stays silent and the caller reports.
    bool saveToPath(const QString& path, QString* errorOut = nullptr);
    // Writes the document into `path`; document path and modified flag stay.
    bool writeCopy(const QString& path, QString* errorOut = nullptr);
    // Whether the last saveToPath or writeCopy that succeeded found the file
    // already holding exactly these bytes, as this editor wrote them, and so
    // left it untouched.
    bool lastWriteUnchanged() const;
    // The file bytes of the document as it is now (what a save would write);
    // empty with `errorOut` when they cannot be made.
    QByteArray fileBytes(QString* errorOut = nullptr);
    QString documentPath() const;
    bool isModified() const;
    void setModified(bool modified);

    // The password dialog "密码设置": OK stores the typed password with the
    // document, "清除密码" removes it; either marks the document modified.
    void passwordDialog();
    bool hasPassword() const;
    void setPassword(const QString& password); // empty removes it; marks modified

    // --- printing --------------------------------------------------------
    void printerSetup();           // the system's print-setup dialog
    bool print(bool showSettings); // "打印参数设置" first when asked
    void printPreview();

    // --- editing ---------------------------------------------------------
    // The current sheet's text: the last edit taken back, or done again.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void deleteSelection();
    void decreaseFontSize();
    // position 2: at the caret. An empty text changes nothing.
    void insertText(int position, const QString& objectName, const QString& text);
    void findDialog();
    void replaceDialog();
    void dateTimeDialog();
    void pageNumberDialog();
    void fontDialog();
    void paragraphDialog();
    void symbolDialog();

    // --- view ------------------------------------------------------------
    // 10..400; other values are ignored.
    void setZoom(int percent);
    int zoom() const;

    // --- facets ----------------------------------------------------------
    PageFacet* pageFacet();
    SheetFacet* sheetFacet();
    ObjectsFacet* objectsFacet();
    TableFacet* tableFacet();
    RevisionFacet* revisionFacet();

    // The document model behind the view (for the facets and for tests).
    EditorDocument& document();
    // The widget that has the keyboard focus while the author types; the
    // application watches its focus, mouse and key events.
    QWidget* textView() const;

    // --- seams and helpers for the facets and for tests -------------------
    // Runs the editor's own modal dialogs. The default calls exec(); tests
    // install a runner that fills the dialog in and returns its result code
    // (QDialog::Accepted, QDialog::Rejected or a dialog's own code) without
    // blocking.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner);
    int runDialog(QDialog& dialog);
    // The printer that print() and printPreview() use; a test points it at
    // a PDF file.
    QPrinter* printer();
    PageView* pageView() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);
    Prompter* prompter() const;
    // The clock of the date-and-time dialog; the editor's own one by default.
    void setClock(const Clock* clock);
    // Opens embedded files with their programs; the desktop's default
    // programs until the application (or a test) sets its own.
    void setLauncher(Launcher* launcher);
    // Embedding, opening and saving files, charts' data (for the facet and
    // for tests).
    ObjectCommands* objectCommands() const;

Q_SIGNALS:
    // The left mouse button went down in the document view (event 0).
    void leftButtonDown();
    // A key was pressed in the document view, with its Windows-style key code
    // (13 for Enter) (event 13).
    void keyNotified(int keyCode);
    void modifiedChanged(bool modified);
    // Every change of the document by the author (see EditorDocument::edited).
    void edited();
    void documentPathChanged(const QString& path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace yz::editor
