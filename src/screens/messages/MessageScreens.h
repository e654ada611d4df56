#pragma once

// The feedback chat and the pushed messages' list and page.
void registerMessageScreens();
