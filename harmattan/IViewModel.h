#pragma once

class QObject;
class QQmlContext;

namespace Harmattan {

// What every page's view model offers the rest of the application. A view model is a QObject first and an
// IViewModel second; it lives on the GUI thread for the whole process, while its pages come and go: a page is
// created each time its view is opened and destroyed when the user goes back.
//
// A view model reaches a page only through the page's declared properties (set by name) and its signals, and
// forgets it when it goes. Every view model derives from PageViewModel (harmattan/viewmodel/), which does this
// once for all: it forgets a page only on that page's own destroyed(), never on a late one of an earlier page,
// and disconnects from the old page when a new one is attached.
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
