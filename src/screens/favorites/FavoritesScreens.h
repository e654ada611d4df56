// Registers the favourites screens with the screen factory.
#pragma once

void registerFavoritesScreens();
