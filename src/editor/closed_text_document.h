#pragma once

#include <QTextDocument>

namespace yz::editor {

// Rich text whose HTML comes from documents made anywhere: a sheet's text or
// a text frame's. A plain QTextDocument reads whatever local file an <img>
// names (a device that never ends, a private picture); this one shows only
// what the HTML itself carries and a grey placeholder for any other picture.
class ClosedTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

    void setClosedHtml(const QString& html);
    // The same for a sheet stored as its structure (EwdStructuredSheet);
    // false when the structure is not sound.
    bool setClosedStructure(const QString& structure);

private:
    void closeResources();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace yz::editor
