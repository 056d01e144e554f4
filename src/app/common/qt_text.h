#pragma once
// Where the engine's UTF-8 std::string meets the widgets' QString, and the
// push button every form builds by hand.

#include <QPushButton>
#include <QString>
#include <string>
#include <string_view>

namespace vek {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Not auto-default: focus moving onto it must not steal Enter from the
// dialog's 确 定. The object name is what tests and settings find it by.
inline QPushButton* Button(const QString& caption, QWidget* parent, const char* name = nullptr) {
    auto* b = new QPushButton(caption, parent);
    if (name) b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
inline QPushButton* Button(const QString& caption, QWidget* parent, const QString& name) {
    QPushButton* b = Button(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace vek
