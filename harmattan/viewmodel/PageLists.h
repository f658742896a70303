#pragma once

#include <functional>

class QObject;

namespace Harmattan {

// What the view models whose page shows a list share about that list when the page goes.
namespace PageLists {

// Called from the view model's handler of its page's destroyed(), once it has forgotten the page: empties the
// list one event-loop pass later, unless a page has been attached meanwhile. The page's list view outlives the
// signal by a moment (its items are deleted after it) and may be creating a row just then; emptying the model
// under it would make it cancel a row that no longer exists.
//
// attachedPage is the view model's own pointer to its page, read when the pass comes; nothing runs if the view
// model is gone by then. GUI thread only.
void emptyOncePageIsGone(QObject *viewModel, QObject *const *attachedPage, std::function<void()> empty);

} // namespace PageLists
} // namespace Harmattan
