// ReloadConfig: the message-router message that asks listeners to read the
// remote configuration again. Nothing raises it yet. Any thread.
#pragma once

namespace services {

struct ReloadConfig {};

}  // namespace services
