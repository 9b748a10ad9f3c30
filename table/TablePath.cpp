/*
 * Defines the one path string shared by the commands.
 */
#include "TablePath.h"

std::string g_strTablePath;
