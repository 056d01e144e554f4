#include "app/main/frm_splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "app/common/share_func_ui.h"
#include "app/data/picture_store.h"
#include "engine/data/product_services.h"
#include "engine/data/qv_db.h"

namespace vek {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->installEventFilter(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Image1);
    QImage picture;
    try {
        if (TQvDB* db = QvDB()) m_hasPicture = ReadImage(db->GetSysIni(), "image", "splash.jpg", picture);
    } catch (const std::exception&) {
        m_hasPicture = false;
    }
    if (m_hasPicture) {
        Image1->setPixmap(QPixmap::fromImage(picture));
        setFixedSize(picture.size());
    } else {
        setFixedSize(400, 260);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::Paint) m_painted = true;
    // A modal window shown while the picture is up (a message box, a file
    // or progress dialog of the start) would open behind it, and the start
    // would look hung: the picture steps aside for good.
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        const auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() && w->isModal()) hide();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSplash::ShowNow(int timeoutMs) {
    // Message boxes go through the one helper, which hides the picture
    // before it shows (or, in tests, answers) the box; any other modal
    // window is seen here.
    TShareFuncUi::SetTopmostWindow(this);
    QCoreApplication::instance()->installEventFilter(this);
    show();
    raise();
    // The window system maps the window and asks for its picture some time
    // after show(); the events are handled here until that has happened.
    QElapsedTimer clock;
    clock.start();
    while (!m_painted && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_painted) break;
        if (testAttribute(Qt::WA_Mapped)) repaint();
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
}

}  // namespace vek
