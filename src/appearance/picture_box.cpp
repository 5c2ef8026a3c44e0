/*
 * A hidden label that keeps one skin's fetched bytes and shows them scaled to its fixed size.
 */
#include "picture_box.h"

#include "editor/page/background_picture.h"

#include <QPixmap>

namespace yz::appearance {

PictureBox::PictureBox(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setFixedSize(56, 24);
    setScaledContents(true);
    hide();
}

void PictureBox::setData(const QByteArray& bytes) {
    // The raw bytes are kept unchanged for the installer; only the shown pixmap is scaled, and
    // bytes that do not decode clear it.
    m_data = bytes;
    const QImage image = editor::BackgroundPicture::decode(bytes);
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(size(), Qt::IgnoreAspectRatio)));
}

} // namespace yz::appearance
