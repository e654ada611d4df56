// The demo's content steps: the pushed message fetched, stored and counted on the badge,
// a feedback sent and the staff's pushed reply read, and the usage reports the server got.
#pragma once

class RefServerControl;

// Before the push: the services started and the first fetch done. Prints its steps.
void DemoContent_Start(const RefServerControl& server);
// After the push of a new message arrived: the message, feedback and reports.
void DemoContent_AfterPush(const RefServerControl& server);
