#pragma once

#include <QByteArray>
#include <QLabel>

namespace yz::appearance {

// A hidden 56 x 24 box of the main window that holds one downloaded skin
// between its fetch and its save: the bytes exactly as fetched, and the
// picture they show.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    PictureBox(const QString& name, QWidget* parent);

    void setData(const QByteArray& bytes);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace yz::appearance
