#pragma once

// Registers the account screens with the screen factory.
void registerAccountScreens();
