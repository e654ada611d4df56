// Factory entries of the drive route overview, its manoeuvre list and the step map.
#pragma once

void registerRouteOverviewScreens();
