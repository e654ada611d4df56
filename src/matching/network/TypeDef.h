// The fixed scale of the road-network model: distances and headings are worked out in
// the plane of block units as if every block lay at latitude 38 degrees.
#pragma once

class typeDef {
  public:
    // Metres per arc-second of longitude at 38 degrees: 30 cos 38 = 23.6403.
    static double GetMerterPerLon();
    // Metres per x unit of a block: GetMerterPerLon / 2560 * 72000 / 255 = 2.6074.
    static double MetresPerUnit();
};
