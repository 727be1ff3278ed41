#pragma once

// The window's library: styles and resources (ui/styles), the screen kit (ui/kit), the shell
// (ui/shell) and the screens (ui/modules).
