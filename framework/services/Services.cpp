/*
 * Installs null for all eight interfaces, which points each slot back at its static default and
 * deletes no implementation.
 */
#include "framework/services/Services.h"

namespace services {

void RestoreDefaults() {
    Install<IAds>(nullptr);
    Install<IAnalytics>(nullptr);
    Install<IAttribution>(nullptr);
    Install<IGameServer>(nullptr);
    Install<IBattle>(nullptr);
    Install<IDevice>(nullptr);
    Install<IPurchases>(nullptr);
    Install<IRooms>(nullptr);
}

}  // namespace services
