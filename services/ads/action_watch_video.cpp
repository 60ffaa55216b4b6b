/*
 * Turns an advert label into static text, with no default case so that compilers can flag a
 * missing label.
 */
#include "services/ads/action_watch_video.h"

namespace services {

const char* ToString(ActionWatchVideo a) {
  switch (a) {
    case ActionWatchVideo::None: return "None";
    case ActionWatchVideo::Skip_level: return "Skip_level";
    case ActionWatchVideo::Return: return "Return";
    case ActionWatchVideo::BuyStand: return "BuyStand";
  }
  return "";
}

}  // namespace services
