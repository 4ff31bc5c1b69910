#pragma once

#include <functional>
#include <string>

/// Runs `body` in a forked child that, when this process runs as root, first
/// becomes the user nobody, so that file permissions hold for it as they do
/// for every other user; returns what `body` returned. The child's watchdog
/// ends it after a minute. Throws std::runtime_error when the child cannot
/// drop its privileges, throws, or does not end normally.
std::string runUnprivileged(const std::function<std::string()>& body);
