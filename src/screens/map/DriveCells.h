// Puts the drive guidance screens into the screen factory by class name.
#pragma once

void registerDriveCells();
