// Puts the settings and tool screens into the screen factory.
#pragma once

void registerSettingsScreens();
