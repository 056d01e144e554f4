#include "main/frm_splash.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "data/picture_store.h"
#include "data/product_services.h"
#include "data/qv_db.h"

namespace vek {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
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

}  // namespace vek
