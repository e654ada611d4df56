// The account's calls to the server (login, the start-up renewal of a stored login, sign-up,
// profile, password), one after another on a thread of their own, off the main thread. A
// login ends in the account switch, which starts the merge of the logged-out data: the way
// out ends this work (what is queued runs) before it waits for the merge, so that no merge
// starts behind that wait, and no renewal ends after the way out.
#pragma once

#include <functional>

namespace accountwork {

void run(std::function<void()> work);
// Work queued or running.
int running();
// Waits until the work queued so far has run; not from within that work. Returns at once
// when none was ever queued.
void drain();

}  // namespace accountwork
