// App-wide values that the loading screen sets once at start-up and that drawing and
// layout code reads from any thread afterwards.
#pragma once

void Sys_SetIOS6OrLater(bool flag);
bool Sys_IsIOS6OrLater();  // false until set
// Whether the screen mode is the tall 640 x 1136 one.
void Sys_SetIPhone5(bool flag);
bool Sys_IsIPhone5();  // false until set
void Sys_SetOSVersion(float version);
float Sys_GetOSVersion();  // 6.0 until set
