#include "qor_interfaces/app_bar_interface.h"
