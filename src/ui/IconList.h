// IconList, the images of menus, toolbars, trees and sheet marks by image index.
#pragma once

#include <QPixmap>
#include <vector>

/// Images of menus, toolbars, trees and sheet marks, by image index.
using IconList = std::vector<QPixmap>;
