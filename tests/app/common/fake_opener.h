#pragma once
// A stand-in for the desktop's opener (xdg-open) for the life of the object:
// PATH then leads only to a script that notes what it was asked to open and
// ends with the chosen exit status, as xdg-open does when no browser or
// program is there to open it (3) or when one opened it (0). Without a script
// (Missing) no opener can be started at all.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

class FakeOpener {
public:
    static constexpr int Missing = -1;

    explicit FakeOpener(int exitCode) : m_oldPath(qgetenv("PATH")) {
        m_log = m_dir.filePath(QStringLiteral("opened.log"));
        if (exitCode != Missing) {
            QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(m_log) + "'\nexit " +
                         QByteArray::number(exitCode) + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // What the opener was asked to open, in order.
    QStringList Opened() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QByteArray m_oldPath;
};
