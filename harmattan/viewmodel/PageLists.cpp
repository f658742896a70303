/*
 * Posts the emptying as a queued call on the view model's thread and decides only on delivery
 * whether it still applies.
 */
#include "harmattan/viewmodel/PageLists.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace Harmattan {
namespace PageLists {

void emptyOncePageIsGone(QObject *viewModel, QObject *const *attachedPage, std::function<void()> empty)
{
    QMetaObject::invokeMethod(
            viewModel,
            [attachedPage, empty = std::move(empty)] {
                // Reached through the pointer's address, so this sees the page attached now, not
                // when the call was posted.
                if (*attachedPage == nullptr)
                    empty();
            },
            Qt::QueuedConnection);
}

} // namespace PageLists
} // namespace Harmattan
