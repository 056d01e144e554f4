#include "app/data/ad_image.h"

#include <QMouseEvent>
#include <QPixmap>

#include "app/common/share_func_ui.h"
#include "app/data/picture_store.h"
#include "engine/data/ad_list.h"
#include "engine/data/ad_thread.h"
#include "engine/data/product_services.h"

namespace vek {

namespace {

TAdImage::TUrlOpener& Opener() {
    static TAdImage::TUrlOpener opener = [](const QUrl& url) { TShareFuncUi::OpenUrl(url.toString()); };
    return opener;
}

}  // namespace

TAdImage::TAdImage(QWidget* parent) : TAdImage(parent, AdList(), nullptr) {}

TAdImage::TAdImage(QWidget* parent, TAdList& list, TDBIniFile* userIni)
    : QLabel(parent), m_list(list), m_ini(userIni) {
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TAdImage::TimerTick);
}

TAdImage::~TAdImage() {
    SetActive(false);
    m_thread.reset();  // ends a running download and waits for it
}

TDBIniFile* TAdImage::Store() const { return m_ini ? m_ini : UserIni(); }

void TAdImage::SetActive(bool value) {
    if (value) {
        if (TDBIniFile* ini = Store()) {
            if (!m_thread) m_thread = std::make_unique<TAdDownThread>(m_list, *ini);
            m_thread->Options() = m_options;
            m_thread->SetHostUrl(m_hostUrl.toStdString());
            m_thread->Start();
        }
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

bool TAdImage::Downloading() const { return m_thread && m_thread->Running(); }

TAdImage::TUrlOpener TAdImage::SetUrlOpener(TUrlOpener opener) {
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void TAdImage::TimerTick() {
    const size_t count = m_list.Count();
    if (count == 0) return;
    if (--m_tag >= 0) return;
    m_index = static_cast<int>((static_cast<size_t>(m_index) + 1) % count);
    TImgAdRec ad;
    if (!m_list.Get(static_cast<size_t>(m_index), ad)) return;
    // A picture that cannot be loaded leaves Tag negative, so the next tick
    // tries the following ad.
    TDBIniFile* ini = Store();
    QImage picture;
    if (!ini || !ReadImage(*ini, "ad", ad.ImageKey, picture)) return;
    setPixmap(QPixmap::fromImage(picture));
    setToolTip(QString::fromStdString(ad.Text));
    m_linkUrl = QString::fromStdString(ad.Url);
    m_tag = ad.StayTime;
}

void TAdImage::AdClick() {
    const std::string link = m_linkUrl.trimmed().toStdString();
    if (!IsWebAddress(link)) return;
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    if (const auto& open = Opener()) open(url);
}

void TAdImage::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) AdClick();
}

}  // namespace vek
