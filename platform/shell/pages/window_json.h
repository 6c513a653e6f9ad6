#pragma once
// Window and monitor values as pages receive them: positions {x, y}, sizes
// {width, height} (physical pixels), monitors {name, position, size,
// scaleFactor, workArea: {position, size}} and the theme "light" / "dark".

#include "platform/shell/bridge/request.h"
#include "platform/shell/types/shell_types.h"

namespace shell::commands {

bridge::Json position_json(const PhysicalPosition& position);
bridge::Json size_json(const PhysicalSize& size);
bridge::Json monitor_json(const MonitorFacts& monitor);
// "light" or "dark"; null when the desktop tells neither.
bridge::Json theme_json(const std::optional<Theme>& theme);

}  // namespace shell::commands
