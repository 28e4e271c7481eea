// Placeholder for the network reachability probe until the networking work lands.
#pragma once

bool Reachability_HaveInternet();
