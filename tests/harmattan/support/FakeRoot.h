#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace VelomirTest {

// The shell's root as the navigation model sees it: loadView(file) notes the file and returns a new page, a
// plain object that the root owns.
class FakeRoot : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QVariant loadView(const QVariant &file)
    {
        files.append(file.toString());
        return QVariant::fromValue<QObject *>(new QObject(this));
    }

    QStringList files;
};

} // namespace VelomirTest
