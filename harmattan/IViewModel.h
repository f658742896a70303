#pragma once

class QObject;
class QQmlContext;

namespace Harmattan {

// What every page's view model offers the rest of the application. A view model is a QObject first and an
// IViewModel second; it lives on the GUI thread for the whole process, while its pages come and go: a page is
// created each time its view is opened and destroyed when the user goes back.
//
// A view model reaches a page only through the page's declared properties (set by name) and its signals, and
// forgets it when it goes. The navigation model attaches a view model to one living page at a time, but a page
// is deleted some time after it is popped; so a view model forgets a page only on that page's own destroyed(),
// and a late destroyed() of a page it no longer holds never drops the one it holds:
//
//     connect(page, &QObject::destroyed, this, &DtcViewModel::onViewDestroyed);
//     void DtcViewModel::onViewDestroyed(QObject *page) { if (page == m_view) m_view = nullptr; }
//
// setView() with a page still attached first disconnects from the old page (m_view->disconnect(this)).
class IViewModel
{
public:
    virtual ~IViewModel() = default;

    // Publishes the view model's list models as context properties, before any page exists. Called once, right
    // after construction, with the root context. A view model without list models publishes nothing.
    virtual void init(QQmlContext *context) = 0;

    // Attaches a page that has just been created for this view model: sets its properties, connects to its
    // signals, and gives it the view model's data afresh.
    virtual void setView(QObject *page) = 0;

protected:
    IViewModel() = default;
    IViewModel(const IViewModel &) = default;
    IViewModel &operator=(const IViewModel &) = default;
};

} // namespace Harmattan
