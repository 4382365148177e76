#pragma once

#include <QStringView>

/// The service's resource paths, relative to its base address. The HTTP client puts the paths
/// that begin with shipments, relations or items under the current location.
struct Endpoints
{
    // Sign-in and the user's own profile.
    static constexpr QStringView login = u"/login";
    static constexpr QStringView logout = u"/logout";
    static constexpr QStringView me = u"/me";
    static constexpr QStringView passwordResetRequest = u"/password/reset/request";
    /// Push-notification tokens; a token is removed at this path + "/" + the token.
    static constexpr QStringView tokens = u"/tokens";

    // Collections.
    /// Never placed under a location; the HTTP client adds the leading "/".
    static constexpr QStringView coreItems = u"coreItems";
    static constexpr QStringView items = u"/items";
    static constexpr QStringView relations = u"/relations";
    static constexpr QStringView shipments = u"/shipments";
    static constexpr QStringView locations = u"/locations";

    // Parts appended to a collection path.
    /// Shipment templates: shipments + templates.
    static constexpr QStringView templates = u"/templates";
    /// Relations not registered with the service: relations + unregistered (+ "/" + id).
    static constexpr QStringView unregistered = u"/unregistered";

    // Suffixes of the actions executed on one shipment: shipments + "/" + id + suffix.
    static constexpr QStringView correctionAccept = u"/correction/accept";
    static constexpr QStringView correctionReject = u"/correction/reject";
    static constexpr QStringView confirm = u"/confirm";
    static constexpr QStringView complete = u"/complete";
    static constexpr QStringView transit = u"/transit";
};
