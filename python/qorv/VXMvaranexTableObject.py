"""The table object of version-2 table equations: asks to remove the row being filled."""


class VaranexTableObject(object):
    def __init__(self, remove_current_row=0):
        self._remove = 1 if remove_current_row else 0

    def remove_current_row(self):
        self._remove = 1
        return 1


def VaranexTableObjectGetRemoveCurrentRow(table):
    return table._remove
