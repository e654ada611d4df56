/*
 * Copies the current drive route into a separate flat record for the simulated drive, so the
 * result does not follow later route changes.
 */
#include "guide/guidance/SimulatorRouteOfDrive.h"

#include "guide/control/DriveRouteControl.h"
#include "guide/route/DriveDataRoute.h"
#include "matching/simulation/SimulatorRoute.h"

std::shared_ptr<const SimulatorRoute> SimulatorRouteOfDrive() {
    const std::shared_ptr<DriveDataRoute> route = DriveRouteControl::Instance().getRouteData();
    if (!route) return nullptr;
    auto out = std::make_shared<SimulatorRoute>();
    for (const routeLinkInfo& link : route->m_RouteLinkInfoList.snapshot()) {
        out->links.push_back(SimulatorLink{link.usNodeStartIndex, link.usNodeCnt, link.getRoadKind(), link.getRoadType(),
                                           link.getRoadConstruct()});
    }
    // Joining the node lists in order matters, since each link's copied usNodeStartIndex must
    // still point into the single flat list.
    for (const std::vector<NoteInfo>& nodes : route->m_RouteNodeInfoList.snapshot()) {
        for (const NoteInfo& node : nodes) out->nodes.push_back(node.notePos);
    }
    return out;
}
