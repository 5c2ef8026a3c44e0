/*
 * Runs the skin downloads on one std::thread and sends every result back through queued calls, so
 * the signals fire and the result lists change only on the thread that owns the object. start
 * clears the lists and launches run. run fetches each address in turn, checks that the body
 * decodes as a picture, and posts fetching, received and fetched for each skin. Its last posted
 * call joins the thread, clears m_running and emits finished. cancel and the destructor raise one
 * atomic flag that both the loop and libcurl's progress callback read.
 */
#include "skin_pack_download.h"

#include "editor/page/background_picture.h"
#include "http_fetcher.h"

#include <QMetaObject>

namespace yz::appearance {

SkinPackDownload::SkinPackDownload(SkinSources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)) {
    // libcurl's one-time set-up happens here on the creating thread, so the worker never runs it.
    HttpFetcher::globalInit();
}

SkinPackDownload::~SkinPackDownload() {
    m_cancel = true;
    join();
}

void SkinPackDownload::start() {
    if (m_running)
        return;
    // Joins a worker that has ended but was not yet joined, since assigning to a joinable
    // std::thread calls std::terminate.
    join();
    m_cancel = false;
    m_running = true;
    // Sized to the address count so the queued writes in run can index m_pictures[i] and
    // m_errors[i] directly.
    m_pictures = QList<QByteArray>(m_sources.urls.size());
    m_errors = QStringList(m_sources.urls.size());
    m_worker = std::thread([this] { run(); });
}

void SkinPackDownload::cancel() {
    m_cancel = true;
}

void SkinPackDownload::join() {
    if (m_worker.joinable())
        m_worker.join();
}

void SkinPackDownload::run() {
    const HttpFetcher::Limits limits{m_sources.connectTimeoutMs, m_sources.totalTimeoutMs,
                                     m_sources.stallSeconds, m_sources.maxBytes};
    // Results reach the starting thread through queued calls only; the
    // worker touches no member the other thread reads until finished().
    for (int i = 0; i < m_sources.urls.size() && !m_cancel.load(); ++i) {
        QMetaObject::invokeMethod(
            this, [this, i] { Q_EMIT fetching(i); }, Qt::QueuedConnection);
        // Starts at -1 so the first report, even of 0 bytes, is sent.
        qint64 reported = -1;
        const auto report = [this, i, &reported](qint64 bytes, qint64 total) {
            if (bytes == reported)
                return; // libcurl also calls while nothing moves
            reported = bytes;
            QMetaObject::invokeMethod(
                this, [this, i, bytes, total] { Q_EMIT received(i, bytes, total); }, Qt::QueuedConnection);
        };
        HttpFetcher::Result result = HttpFetcher::fetch(m_sources.urls.at(i), limits, &m_cancel, report);
        QByteArray picture;
        QString error = result.error;
        if (result.ok) {
            // A successful body that does not decode, such as an HTML page, becomes an error, and
            // the skin stays empty.
            if (editor::BackgroundPicture::decode(result.body).isNull())
                error = QStringLiteral("不是图片");
            else
                picture = std::move(result.body);
        }
        QMetaObject::invokeMethod(
            this,
            [this, i, picture, error] {
                m_pictures[i] = picture;
                m_errors[i] = error;
                Q_EMIT fetched(i, picture);
            },
            Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The worker posts this call as its last step, so the join waits at most for the
            // thread to return from run.
            join();
            m_running = false;
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace yz::appearance
