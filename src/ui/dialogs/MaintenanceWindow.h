// Helpers for the maintenance windows (trace, EEPROM debug): making a window belong to an owner
// without being its Qt child, and centring it over the owner.
#pragma once

class QWidget;

/// Makes form a top-level window that belongs to owner without being its Qt child: it stays
/// above owner and goes when owner is destroyed, but a clone operation that disables owner
/// leaves it usable, and it does not keep the application running once owner is closed.
/// form deletes itself on closing.
void AttachToOwner(QWidget* form, QWidget* owner);

/// Moves form, at its present size, centred over owner and inside the desktop work area.
void CentreOverOwner(QWidget* form, QWidget* owner);
