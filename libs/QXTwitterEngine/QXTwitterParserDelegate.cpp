/*
 * Gives the delegate interface's virtual destructor its one out-of-line definition.
 */
#include "QXTwitterParserDelegate.h"

QXTwitterParserDelegate::~QXTwitterParserDelegate() = default;
