// The demo's manual data-version check: the server's versions, the region and category
// tables it replaced (a lookup in each) and the start picture it fetched.
#pragma once

// Prints its steps; false when one failed.
bool DemoVersionCheck_Run();
