#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace Obd {

// One confirmation question for the application's single query dialog (the QML object "queryDialog"). Any
// number of VelQuery objects may exist; show() lends the dialog to this one: it fills the dialog's "titleText",
// "message", "acceptButtonText" and "rejectButtonText", opens it, and relays the dialog's next accepted() or
// rejected() as its own signal of that name. After the answer the dialog is free again, and show() may be called
// again with the stored texts.
//
// The dialog answers only the query it shows: show() drops the relays of whichever query showed it before,
// this one included, so a question replaced before it was answered hears nothing and each answer reaches its
// owner once.
//
// Owned by the GUI thread, like the dialog; every member runs there.
class VelQuery : public QObject
{
    Q_OBJECT

public:
    explicit VelQuery(QObject *parent = nullptr);

    // The dialog object, not owned. show() without one is a programming error and stops the program.
    static void setView(QObject *view);

signals:
    void accepted();
    void rejected();

public slots:
    void setTitle(const QString &title);
    void setText(const QString &text);
    void setButtonTexts(const QString &acceptButtonText, const QString &rejectButtonText);
    void show();

private slots:
    void onClosed();

private:
    static QPointer<QObject> m_view;
    // The query whose relays are connected to the dialog, if any.
    static QPointer<VelQuery> m_holder;

    QString m_title;
    QString m_text;
    QString m_acceptButtonText;
    QString m_rejectButtonText;
};

} // namespace Obd
