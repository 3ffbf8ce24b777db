// Phone messages, one file per subject holding its list and forms. Each screen's header names
// the procedures it holds; this list grows with them.
#pragma once
