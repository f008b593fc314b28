"""Script-side objects of the version-2 parser: segments, fields, tables and the rule
exception, built over the handles of the built-in module davo."""
