#pragma once

class Messenger;
class QWidget;

/// Publishes to every widget below `view` what reaches the platform plugins: the engine's
/// messenger, and the device's position over the geolocation plugin's channel. The view's
/// scope owns what is made here.
void publishPlatformServices(QWidget *view, Messenger *messenger);
