#pragma once

#include <QObject>

namespace Harmattan {

// The scene's "theme" object. Pages read `inverted` to pick light texts and icons on the dark background; the
// first page to complete sets it and it stays set. Lives on the GUI thread with the QML engine that owns it.
class Theme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted NOTIFY invertedChanged)

public:
    explicit Theme(QObject *parent = nullptr);

    bool inverted() const { return m_inverted; }
    void setInverted(bool inverted);

signals:
    void invertedChanged();

private:
    bool m_inverted = false;
};

} // namespace Harmattan
