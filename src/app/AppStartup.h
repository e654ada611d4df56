// The start-up chain: the phone platform, the configuration, and the engine modules
// initialised and started in a fixed order. Nothing here reports failure upward: a
// module that could not start shows up later as that module's failures.
#pragma once

#include <cstdint>

#include "engine/db/StoreOpen.h"

// Said once when map blocks could not be downloaded (no reachable server).
inline constexpr const char* kServerUnreachableText = "网络连接错误，请稍候重试。";
// Said once at start when nothing can be saved: the configuration names no data folder,
// or the folder it names cannot be written (the folder goes to the log).
inline constexpr const char* kNoDataFolderText = "配置文件缺失或不全，地图、设置和收藏都无法保存";
inline constexpr const char* kDataFolderUnwritableText = pellox::db::kFolderRefusedText;
// Said once at start when the data folder takes no file for want of room on the device.
inline constexpr const char* kDiskFullText = pellox::db::kDiskFullText;

// Loads "PelloxConfig" from the resource folder.
void App_LoadConfig(const char* resPath);
// Phone services, screen size in pixels, configuration from the bundle; the GL display
// starts opening on a thread of its own.
void App_InitPlatform(int32_t width, int32_t height);
// Tells the user once when no data folder is configured or the configured one cannot be
// written (for want of room on the device, or another cause): nothing would be kept. True
// when it can.
bool App_CheckDataFolder();
// The engine bring-up; returns 0. It takes the screen's size in pixels as the start-up hands
// it over, and uses none of it: App_InitPlatform registered the size already.
int App_StartEngine(int32_t width, int32_t height);

void App_PreInit();
// Registers the version check's hooks and compares the packaged data versions with the
// last server answer, deleting outdated caches, before any cache is in use.
void App_CheckDataVersions();
// After the start: lets the first automatic version check of this launch run.
void App_DataVersionsStarted();
// Hands the screen size registered at start-up, with the screen's pixels per point, to
// the map, which sizes its drawing by it.
void App_InitMapScreen();
void App_InitModules();
void App_RegisterEventCallbacks();
void App_StartModules();
// Route calculation wired to route drawing and to map matching (part of the start).
void App_WireRouteCalculation();
// Derives the layout table of the UI state from its base width and height.
void App_InitLayoutTable();
// The shared map view made, and the overlays, bubbles, vehicle cursor and map facade put
// into its control, so that what the screens ask of the map reaches the drawn map. Main
// thread, before the first map screen.
void App_AttachMap();
// Called last on the way into the background.
void App_EnterBackground();
// The way out (platform/life): every worker stops before what it uses, guidance before map
// matching, matching before the downloads, those before the network, then sound, the job pool
// and the icons; after it no thread of the system runs. No worker waits on the main thread
// from its start (until the next App_StartEngine). The app reaches it through its delegate's
// applicationWillTerminate, whichever way it ends.
void App_Shutdown();
