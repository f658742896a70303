#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace VelomirTest {

// The shell's banner as the banner wrapper sees it: the three properties it fills and "show", which records
// what they held.
class FakeBanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text)
    Q_PROPERTY(QString iconSource MEMBER m_iconSource)
    Q_PROPERTY(int timeout MEMBER m_timeout)

public:
    struct Shown
    {
        QString text;
        int timeout;
    };

    Q_INVOKABLE void show() { shown.append({ m_text, m_timeout }); }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &banner : shown)
            result.append(banner.text);
        return result;
    }

    QList<Shown> shown;

private:
    QString m_text;
    QString m_iconSource;
    int m_timeout = -1;
};

} // namespace VelomirTest
